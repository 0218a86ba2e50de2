/*
 * Builds the report-design window and the data the designer offers for each template.
 * bbsjTemplates lists every template with its group, caption and file. The constructor lays one
 * button per template into group boxes arranged in three columns, and a click calls openTemplate.
 * openTemplate pairs the template's .xml path with reportDesignContext, which passes the
 * template's name through bindingOf to choose its variables and the fields of its print dataset.
 * Each field's caption and preview sample come from two static name tables, and numeric columns
 * are found from the database schema through tableDef.
 */
#include "admin/Bbsj.h"

#include "dataaccess/DbError.h"
#include "dataaccess/Schema.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/report/ReportDesigner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QVBoxLayout>

// Guarded pointer to the open window; QPointer becomes null by itself once the dialog is deleted.
QPointer<TF_Bbsj> F_Bbsj;

namespace {

// Converts the UTF-8 source literals, Chinese captions included, into one template entry. The
// group must equal a group name in the constructor's columns list, or the template gets no button.
BbsjTemplate t(const char* group, const char* caption, const char* file) {
    return {QString::fromUtf8(group), QString::fromUtf8(caption), QString::fromUtf8(file)};
}

// Captions the designer shows beside the names.
const QHash<QString, QString>& captions() {
    // Built once on first use. A name absent from the table gets an empty caption, because value()
    // returns a default QString, so schema columns that are not listed carry no caption.
    static const QHash<QString, QString> map = {
        {QStringLiteral("comName"), QStringLiteral("公司名称")},
        {QStringLiteral("comTele"), QStringLiteral("公司电话")},
        {QStringLiteral("comAddress"), QStringLiteral("公司地址")},
        {QStringLiteral("ckName"), QStringLiteral("仓库名称")},
        {QStringLiteral("jhDate"), QStringLiteral("单据日期")},
        {QStringLiteral("Note"), QStringLiteral("单据备注")},
        {QStringLiteral("uName"), QStringLiteral("经办人")},
        {QStringLiteral("checker"), QStringLiteral("审核人")},
        {QStringLiteral("xxyh"), QStringLiteral("优惠金额")},
        {QStringLiteral("xxyf"), QStringLiteral("应付金额")},
        {QStringLiteral("xxsf"), QStringLiteral("实付金额")},
        {QStringLiteral("yf"), QStringLiteral("应付金额大写")},
        {QStringLiteral("sf"), QStringLiteral("实付金额大写")},
        {QStringLiteral("khqk"), QStringLiteral("上次欠款")},
        {QStringLiteral("ljqkje"), QStringLiteral("累计欠款")},
        {QStringLiteral("khBh"), QStringLiteral("客户编号")},
        {QStringLiteral("khName"), QStringLiteral("客户名称")},
        {QStringLiteral("khLxr"), QStringLiteral("客户联系人")},
        {QStringLiteral("khTele"), QStringLiteral("客户电话")},
        {QStringLiteral("khAddress"), QStringLiteral("客户地址")},
        {QStringLiteral("khNote"), QStringLiteral("客户备注")},
        {QStringLiteral("ghsName"), QStringLiteral("供货商名称")},
        {QStringLiteral("ghsLxr"), QStringLiteral("供货商联系人")},
        {QStringLiteral("ghsTele"), QStringLiteral("供货商电话")},
        {QStringLiteral("ghsAddress"), QStringLiteral("供货商地址")},
        {QStringLiteral("deName"), QStringLiteral("部门名称")},
        {QStringLiteral("ckOut"), QStringLiteral("调出仓库")},
        {QStringLiteral("ckIn"), QStringLiteral("调入仓库")},
        {QStringLiteral("title"), QStringLiteral("单据标题")},
        {QStringLiteral("aName"), QStringLiteral("操作员")},
        {QStringLiteral("dNote"), QStringLiteral("单据备注")},
        {QStringLiteral("date1"), QStringLiteral("开始日期")},
        {QStringLiteral("date2"), QStringLiteral("结束日期")},
        {QStringLiteral("bTitle"), QStringLiteral("报表标题")},
        {QStringLiteral("goodsclass"), QStringLiteral("商品类别")},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
        {QStringLiteral("g_name"), QStringLiteral("商品名称")},
        {QStringLiteral("dw_name"), QStringLiteral("单位")},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
        {QStringLiteral("color_name"), QStringLiteral("颜色")},
        {QStringLiteral("g_sptm"), QStringLiteral("商品条码")},
        {QStringLiteral("g_sccs"), QStringLiteral("产品产地")},
        {QStringLiteral("hj_name"), QStringLiteral("货架")},
        {QStringLiteral("g_bz"), QStringLiteral("商品备注")},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号")},
        {QStringLiteral("sj"), QStringLiteral("折后单价")},
        {QStringLiteral("cysl"), QStringLiteral("差异数量")},
        {QStringLiteral("sl"), QStringLiteral("数量")},
        {QStringLiteral("dj"), QStringLiteral("单价")},
        {QStringLiteral("zje"), QStringLiteral("金额")},
        {QStringLiteral("dnote"), QStringLiteral("备注")},
        {QStringLiteral("gc_name"), QStringLiteral("商品类别")},
        {QStringLiteral("company"), QStringLiteral("公司简称")},
    };
    return map;
}

// Values the live preview shows where the caption would not do.
QString sampleOf(const QString& name) {
    // Only these names carry a preview value; any other name yields an empty string, which the
    // field stores as its sample.
    static const QHash<QString, QString> samples = {
        {QStringLiteral("yf"), QStringLiteral("壹佰贰拾叁元整")},
        {QStringLiteral("sf"), QStringLiteral("壹佰元整")},
        {QStringLiteral("jhDate"), QStringLiteral("2024-05-06")},
        {QStringLiteral("date1"), QStringLiteral("2024-05-01")},
        {QStringLiteral("date2"), QStringLiteral("2024-05-31")},
        {QStringLiteral("xxyh"), QStringLiteral("0")},
        {QStringLiteral("xxyf"), QStringLiteral("123")},
        {QStringLiteral("xxsf"), QStringLiteral("100")},
        {QStringLiteral("khqk"), QStringLiteral("500")},
        {QStringLiteral("ljqkje"), QStringLiteral("523")},
        {QStringLiteral("g_sptm"), QStringLiteral("6901234567892")},
        {QStringLiteral("tm_code"), QStringLiteral("6901234567892")},
    };
    return samples.value(name);
}

// Joins the name with its caption and sample from the two tables. numeric is false unless the
// caller passes true, so only tableFields' numeric columns, id and a few explicit amount fields
// are marked as numbers.
ReportField field(const QString& name, bool numeric = false) {
    return {name, captions().value(name), numeric, sampleOf(name)};
}

// Builds non-numeric fields, one per name, in the order given.
QList<ReportField> fields(const QStringList& names) {
    QList<ReportField> out;
    for (const QString& n : names)
        out << field(n);
    return out;
}

// The columns of a table ("a.*"), numbers marked.
QList<ReportField> tableFields(const QString& table) {
    // id always comes first and is always numeric, ahead of the table's own columns.
    QList<ReportField> out{field(QStringLiteral("id"), true)};
    // When tableDef throws a DbError, the error is swallowed and the list returns with id alone,
    // so building the context does not fail.
    try {
        for (const ColumnDef& c : tableDef(table).columns) {
            // Type matching ignores case and checks only the prefix: "INTEGER" becomes "integer"
            // and counts as numeric, as does "numeric(18,4)", while "varchar(40)" stays text.
            const QString type = c.type.toLower();
            out << field(c.name, type.startsWith(QLatin1String("numeric")) ||
                                     type.startsWith(QLatin1String("int")));
        }
    } catch (const DbError&) {
    }
    return out;
}

// The company header variables; most variable lists below start with them.
const QStringList company = {QStringLiteral("comName"), QStringLiteral("comTele"),
                             QStringLiteral("comAddress")};

// Turns plain name literals into a QStringList through fromLatin1, so it suits only names made of
// Latin-1 characters.
QStringList sv(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

// What one template is bound to: its variable names, the fields of its print lines, and the
// dataset those lines belong to.
struct Binding {
    QStringList variables;
    QList<ReportField> lines; // frxDBDataset1
    // Only ghsxx, ckxxb and ygxxb replace this with their own name.
    QString dataset = QStringLiteral("frxDBDataset1");
};

// The template table: the print lines and variables each template receives.
Binding bindingOf(const QString& name) {
    // Goods details appended after a line table's own columns; the sj insertion below depends on
    // their fixed order.
    const QStringList goods =
        sv({"g_name", "dw_name", "gg_name", "color_name", "g_sptm", "g_sccs", "hj_name", "g_bz"});
    // Header variables for the sale, customer-return and purchase documents: company data, then
    // warehouse, date, notes, people, and the amounts in figures and in words.
    const QStringList documentHeader = company + sv({"ckName", "jhDate", "Note", "uName", "checker",
                                                     "xxyh", "xxyf", "xxsf", "yf", "sf"});
    const QStringList customer =
        sv({"khqk", "ljqkje", "khBh", "khName", "khLxr", "khTele", "khAddress", "khNote"});
    const QStringList supplier = sv({"ghsName", "ghsLxr", "ghsTele", "ghsAddress"});

    Binding b;
    // Each document has two templates that share one binding. Names are compared exactly here, so
    // cgjhdjb and the other list reports fall through to the final branch.
    if (name == QLatin1String("spxs") || name == QLatin1String("spxs4")) {
        b.variables = documentHeader + customer;
        b.lines = tableFields(QStringLiteral("jxc_lsxssp")) + fields(goods);
        // sj goes inside the goods block, fifth from its start. With id plus 9 columns the list
        // holds 18 fields, so the index is 18 - 8 + 4 = 14, where g_sptm sits; sj therefore lands
        // after color_name and before g_sptm.
        b.lines.insert(b.lines.size() - goods.size() + 4, field(QStringLiteral("sj"), true));
    } else if (name == QLatin1String("xsth") || name == QLatin1String("xsth4")) {
        b.variables = documentHeader + customer;
        b.lines = tableFields(QStringLiteral("jxc_xsthsp")) + fields(goods);
    } else if (name == QLatin1String("cgjh") || name == QLatin1String("cgjh2")) {
        b.variables = documentHeader + supplier;
        b.lines = tableFields(QStringLiteral("jxc_jhsp")) + fields(goods);
    } else if (name == QLatin1String("cgth") || name == QLatin1String("cgth2")) {
        // The purchase return's header has no discount, due or paid figure, only the two amounts
        // in words.
        b.variables = company + sv({"ckName", "jhDate", "Note", "uName", "yf", "sf"}) + supplier;
        b.lines = tableFields(QStringLiteral("jxc_thsp")) + fields(goods);
    } else if (name.startsWith(QLatin1String("scrkd")) || name.startsWith(QLatin1String("sctkd"))) {
        b.variables = company + sv({"ckName", "uName", "jhDate", "deName", "Note"});
        b.lines = tableFields(QStringLiteral("jxc_scrksp")) + fields(goods);
    } else if (name.startsWith(QLatin1String("bmlyd")) || name.startsWith(QLatin1String("bmthd"))) {
        b.variables = company + sv({"ckName", "uName", "jhDate", "deName", "Note"});
        // Requisition lines drop the g_sptm and g_sccs goods fields.
        b.lines = tableFields(QStringLiteral("jxc_bmlysp")) +
                  fields(sv({"g_name", "dw_name", "gg_name", "color_name", "hj_name", "g_bz"}));
    } else if (name == QLatin1String("kcdbd") || name == QLatin1String("kcdbd2")) {
        b.variables = company + sv({"yf", "jhDate", "uName", "ckOut", "ckIn", "Note"});
        b.lines = tableFields(QStringLiteral("jxc_dbsp")) +
                  fields(sv({"g_name", "dw_name", "gg_name", "color_name", "hj_name", "g_bz"}));
    } else if (name == QLatin1String("kcpdd")) {
        b.variables = company + sv({"jhDate", "Note", "ckName", "uName"});
        b.lines = tableFields(QStringLiteral("jxc_kcpdsp")) +
                  fields(sv({"g_name", "dw_name", "gg_name", "color_name", "hj_name"}));
        // The stocktake appends the numeric cysl and then g_sptm, after hj_name.
        b.lines << field(QStringLiteral("cysl"), true) << field(QStringLiteral("g_sptm"));
    } else if (name == QLatin1String("bsby") || name == QLatin1String("bsby2")) {
        b.variables = company + sv({"title", "jhDate", "aName", "ckName", "uName", "dNote"});
        // This binding has no table columns and no id; its lines start with the three numeric
        // fields sl, dj and zje.
        b.lines = {field(QStringLiteral("sl"), true), field(QStringLiteral("dj"), true),
                   field(QStringLiteral("zje"), true)};
        b.lines +=
            fields(sv({"dnote", "gl_djh", "g_name", "dw_name", "gg_name", "color_name", "g_sn"}));
    } else if (name == QLatin1String("goodsprice")) {
        b.lines = tableFields(QStringLiteral("jxc_goods")) + fields(sv({"gc_name", "company"}));
    } else if (name == QLatin1String("spxx")) {
        // spxx gets one variable and an empty line list, so its dataset carries no fields.
        b.variables = sv({"goodsclass"});
    } else if (name == QLatin1String("ghsxx")) {
        // These three bind their lines to a dataset named after the template rather than
        // frxDBDataset1.
        b.dataset = QStringLiteral("ghsxx");
        b.lines = tableFields(QStringLiteral("jxc_ghsxx"));
    } else if (name == QLatin1String("ckxxb")) {
        b.dataset = QStringLiteral("ckxxb");
        b.lines = tableFields(QStringLiteral("jxc_ckxx"));
    } else if (name == QLatin1String("ygxxb")) {
        b.dataset = QStringLiteral("ygxxb");
        b.lines = tableFields(QStringLiteral("jxc_user"));
    } else {
        // The list reports of the query windows: the period, and a title for the document
        // lists.
        b.variables = sv({"date1", "date2"});
        // A name like cgjhdjb ends with djb and gets bTitle; cgjhhzb keeps only the two dates.
        if (name.endsWith(QLatin1String("djb")))
            b.variables << QStringLiteral("bTitle");
    }
    return b;
}

} // namespace

// Built once and returned by reference. The order here is the button order within each group.
const QList<BbsjTemplate>& bbsjTemplates() {
    static const QList<BbsjTemplate> list = {
        t("表单类", "采购入库单", "cgjh.fr3"),
        t("表单类", "采购退货单", "cgth.fr3"),
        t("表单类", "生产入库单", "scrkd.fr3"),
        t("表单类", "次品返工单", "sctkd.fr3"),
        t("表单类", "商品销售单", "spxs.fr3"),
        t("表单类", "顾客退货单", "xsth.fr3"),
        t("表单类", "部门领用单", "bmlyd.fr3"),
        t("表单类", "部门退回单", "bmthd.fr3"),
        t("表单类", "销售单(不含售价)", "spxs4.fr3"),
        t("表单类", "顾客退货单(不含售价)", "xsth4.fr3"),
        t("表单类", "采购入库单(无进价)", "cgjh2.fr3"),
        t("表单类", "采购退货单(无进价)", "cgth2.fr3"),
        t("入库管理类", "待审核采购单", "cgjhdsh.fr3"),
        t("入库管理类", "采购入库单据表", "cgjhdjb.fr3"),
        t("入库管理类", "采购入库汇总表", "cgjhhzb.fr3"),
        t("入库管理类", "采购入库明细表", "cgjhmxb.fr3"),
        t("入库管理类", "采购退货待审核", "cgthdsh.fr3"),
        t("入库管理类", "采购退货单据表", "cgthdjb.fr3"),
        t("入库管理类", "采购退货汇总表", "cgthhzb.fr3"),
        t("入库管理类", "采购退货明细表", "cgthmxb.fr3"),
        t("入库管理类", "生产入库待审核", "scrkdsh.fr3"),
        t("入库管理类", "生产入库单据表", "scrkdjb.fr3"),
        t("入库管理类", "生产入库汇总表", "scrkhzb.fr3"),
        t("入库管理类", "生产入库明细表", "scrkmxb.fr3"),
        t("入库管理类", "生产退库待审核", "sctkdsh.fr3"),
        t("入库管理类", "生产退库单据表", "sctkdjb.fr3"),
        t("入库管理类", "生产退库汇总表", "sctkhzb.fr3"),
        t("入库管理类", "生产退库明细表", "sctkmxb.fr3"),
        t("入库管理类", "入库统计表", "rktjb.fr3"),
        t("入库管理类", "退货统计表", "thtjb.fr3"),
        t("入库管理类", "生产入库单(无单价)", "scrkd2.fr3"),
        t("入库管理类", "次品返工单(无单价)", "sctkd2.fr3"),
        t("往来账款类", "应收款登记表", "yskdjb.fr3"),
        t("往来账款类", "收款登记表", "skdjb.fr3"),
        t("往来账款类", "应收款汇总表", "yshzb.fr3"),
        t("往来账款类", "应付款登记表", "yfkdjb.fr3"),
        t("往来账款类", "付款登记表", "fkdjb.fr3"),
        t("往来账款类", "应付款汇总表", "yfkhzb.fr3"),
        t("往来账款类", "应收款明细表", "yskmxb.fr3"),
        t("往来账款类", "应付款明细表", "yfkmxb.fr3"),
        t("往来账款类", "客户收款单", "ysyfskd.fr3"),
        t("往来账款类", "客户欠款单", "ysyfysk.fr3"),
        t("往来账款类", "供货商付款单", "ysyffkd.fr3"),
        t("往来账款类", "欠款单", "ysyfyfk.fr3"),
        t("统计报表类", "进销存明细表", "jxcmxb.fr3"),
        t("统计报表类", "进销存汇总表", "jxchzb.fr3"),
        t("统计报表类", "发货成本单据表", "fhcbdjb.fr3"),
        t("统计报表类", "发货成本汇总表", "fhcbhzb.fr3"),
        t("统计报表类", "销售毛利单据表", "xsmldjb.fr3"),
        t("统计报表类", "销售毛利汇总表", "xsmlhzb.fr3"),
        t("统计报表类", "收货对账单", "shdzd.fr3"),
        t("统计报表类", "发货对账单", "fhdzd.fr3"),
        t("统计报表类", "业务员销售明细单据表", "ywyxsdjb.fr3"),
        t("统计报表类", "业务员销售汇总表", "ywyxshzb.fr3"),
        t("统计报表类", "业务员销售明细表", "ywyxsmxb.fr3"),
        t("统计报表类", "业务员提成", "ywyxstc.fr3"),
        t("库存管理类", "库存盘点待审核", "kcpddsh.fr3"),
        t("库存管理类", "库存盘点单据表", "kcpddjb.fr3"),
        t("库存管理类", "库存盘点明细表", "kcpdmxb.fr3"),
        t("库存管理类", "库存报警表", "kcbjb.fr3"),
        t("库存管理类", "库存查询表", "kccx.fr3"),
        t("库存管理类", "库存盘点单", "kcpdd.fr3"),
        t("库存管理类", "库存调拨单", "kcdbd.fr3"),
        t("库存管理类", "库存调拨待审核", "kcdbdsh.fr3"),
        t("库存管理类", "库存调拨单据表", "kcdbdjb.fr3"),
        t("库存管理类", "库存调拨汇总表", "kcdbhzb.fr3"),
        t("库存管理类", "库存调拨明细表", "kcdbmxb.fr3"),
        t("库存管理类", "库存调拨单(预设售价)", "kcdbd2.fr3"),
        t("库存管理类", "商品报损报溢单(无进价)", "bsby2.fr3"),
        t("库存管理类", "商品报损报溢单", "bsby.fr3"),
        t("系统设置类", "商品信息表", "spxx.fr3"),
        t("系统设置类", "供货商信息表", "ghsxx.fr3"),
        t("系统设置类", "客户信息表", "khxx.fr3"),
        t("系统设置类", "仓库信息表", "ckxxb.fr3"),
        t("系统设置类", "员工信息表", "ygxxb.fr3"),
        t("系统设置类", "商品标价签", "goodsprice.fr3"),
        t("出库管理类", "待审核销售单", "spxsdsh.fr3"),
        t("出库管理类", "商品销售据表", "spxsdjb.fr3"),
        t("出库管理类", "商品销售汇总表", "spxshzb.fr3"),
        t("出库管理类", "商品销售明细表", "spxsmxb.fr3"),
        t("出库管理类", "顾客退货待审核", "xsthdsh.fr3"),
        t("出库管理类", "顾客退货单据表", "xsthdjb.fr3"),
        t("出库管理类", "顾客退货汇总表", "xsthhzb.fr3"),
        t("出库管理类", "顾客退货明细表", "xsthmxb.fr3"),
        t("出库管理类", "部门领用待审核", "bmlydsh.fr3"),
        t("出库管理类", "部门领用单据表", "bmlydjb.fr3"),
        t("出库管理类", "部门领用汇总表", "bmlyhzb.fr3"),
        t("出库管理类", "部门领用明细表", "bmlymxb.fr3"),
        t("出库管理类", "部门退回待审核", "bmthdsh.fr3"),
        t("出库管理类", "部门退回单据表", "bmthdjb.fr3"),
        t("出库管理类", "部门退回汇总表", "bmthhzb.fr3"),
        t("出库管理类", "部门退回明细表", "bmthmxb.fr3"),
        t("出库管理类", "出库统计表", "cktjb.fr3"),
        t("出库管理类", "退库统计表", "tktjb.fr3"),
        t("出库管理类", "部门领用综合表", "bmlyzhb.fr3"),
        t("出库管理类", "部门领用单(无单价)", "bmlyd2.fr3"),
        t("出库管理类", "部门退回单(无单价)", "bmthd2.fr3"),
    };
    return list;
}

// reportTemplateName turns the caller's file name into the name bindingOf compares. Variables
// become fields with caption and sample but never a numeric mark. Exactly one dataset is added,
// even when its line list is empty.
ReportDesignContext reportDesignContext(const QString& templateName) {
    const Binding b = bindingOf(reportTemplateName(templateName));
    ReportDesignContext c;
    for (const QString& v : b.variables)
        c.variables << field(v);
    c.datasets << ReportDatasetFields{b.dataset, b.lines};
    return c;
}

// Each group box holds a grid filled from bbsjTemplates in list order.
TF_Bbsj::TF_Bbsj(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Bbsj"), QStringLiteral("报表设计"));

    // Three columns of groups, two buttons to a row.
    const QList<QStringList> columns = {
        {QStringLiteral("表单类"), QStringLiteral("往来账款类"), QStringLiteral("系统设置类")},
        {QStringLiteral("入库管理类"), QStringLiteral("统计报表类")},
        {QStringLiteral("出库管理类"), QStringLiteral("库存管理类")}};
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    for (const QStringList& groups : columns) {
        auto* column = new QVBoxLayout;
        for (const QString& group : groups) {
            auto* box = new QGroupBox(group, this);
            auto* grid = new QGridLayout(box);
            grid->setHorizontalSpacing(6);
            grid->setVerticalSpacing(4);
            // Counts buttons within this group only. Button i goes to row i/2, column i%2, so the
            // fifth button (i = 4) starts row 2 at column 0.
            int i = 0;
            for (const BbsjTemplate& tpl : bbsjTemplates()) {
                if (tpl.group != group)
                    continue;
                // The object name is "btn" plus the name with its first letter raised: "spxs4.fr3"
                // gives "btnSpxs4". name[0] needs a non-empty name.
                QString name = reportTemplateName(tpl.file);
                name[0] = name[0].toUpper();
                QPushButton* button = namedButton(box, QStringLiteral("btn") + name, tpl.caption);
                button->setMinimumHeight(25);
                // A local copy lets the lambda capture the file by value instead of depending on
                // the loop variable tpl.
                const QString file = tpl.file;
                connect(button, &QPushButton::clicked, this,
                        commandSlot([this, file] { openTemplate(file); }));
                grid->addWidget(button, i / 2, i % 2);
                ++i;
            }
            column->addWidget(box);
        }
        // The stretch keeps the group boxes packed at the top of each column.
        column->addStretch();
        // Stretch factor 1 on every column, so the three share spare width equally.
        layout->addLayout(column, 1);
    }
    // 974 x 702, wider where the font needs it so that no caption is cut.
    const QSize needed = layout->sizeHint();
    // The size hint can only raise the fixed size, never lower it: a hint of 1010 x 650 gives a
    // 1010 x 702 window.
    setFixedSize(qMax(974, needed.width()), qMax(702, needed.height()));
}

// An empty m_reportFolder means the default folder. "spxs4.fr3" becomes
// <programDir>/report/spxs4.xml, and the path always ends in .xml.
QString TF_Bbsj::templatePath(const QString& file) const {
    const QString folder =
        m_reportFolder.isEmpty() ? programDir() + QStringLiteral("/report") : m_reportFolder;
    return folder + QLatin1Char('/') + reportTemplateName(file) + QStringLiteral(".xml");
}

// The path and the designer context both come from the same file name, so the variables offered
// belong to the template being edited.
void TF_Bbsj::openTemplate(const QString& file) {
    openReportDesigner(templatePath(file), reportDesignContext(file), this, appPrompt());
}
