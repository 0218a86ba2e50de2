/*
 * Tests barcode label printing: the label list in jxc_tm and its expansion into one jxc_txm row
 * per copy. It also covers the print query that joins labels to goods by barcode, the layout of
 * the label template, and the window that edits the list. The fixture seeds three goods, two with
 * barcodes and G3 without, and list() reads the list back as g_sn=count in insertion order. Window
 * steps that open the modal count dialog are scheduled with whenModal before the click, and
 * confirmations come from the scripted prompt.
 */
#include "support/AccountSetFixture.h"

#include "PartnerWindowSupport.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "masterdata/labels/Tmdy.h"
#include "masterdata/labels/TmdyLogic.h"
#include "masterdata/labels/Tmdy_Modi.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportXml.h"
#include "support/widgets/Keyboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Turns UTF-8 literals into QString, and is used for most texts here.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

class TmdyTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        goods(u("G1"), u("螺丝"), u("6901234567892"));
        goods(u("G2"), u("垫片"), u("6901234567908"));
        goods(u("G3"), u("无码"), u(""));
    }
    // Every seeded goods item shares the unit, colour, price 2.5, g_jy 0 and category; only the
    // number, name and barcode vary.
    static void goods(const QString& sn, const QString& name, const QString& barcode) {
        execSql(u("insert into jxc_goods (g_sn,g_name,g_sptm,dw_name,color_name,g_sj,g_jy,gc_sn,"
                  "gc_cid) values (?,?,?,'个','白色',2.5,0,'1000',2)"),
                {sn, name, barcode});
    }
    static QStringList list() {
        return columnTexts(u("select g_sn||'='||tm_sl from jxc_tm order by id"));
    }
};

TEST_F(TmdyTest, AddingAccumulatesOnlyWhenAsked) {
    // A blank number is refused before any lookup, and an unknown number after it.
    EXPECT_FALSE(addLabels(u("  "), 1, prompt));
    EXPECT_EQ(prompt.last(), u("请输入商品编号！"));
    EXPECT_FALSE(addLabels(u("G9"), 1, prompt));
    EXPECT_EQ(prompt.last(), u("系统中没有所查询的商品，请核对后输入！"));
    EXPECT_TRUE(addLabels(u("G1"), 3, prompt));
    EXPECT_TRUE(addLabels(u("G3"), 1, prompt)); // listed by number without a barcode
    // Re-adding G1 asks whether to add to its count: Yes turns 3 into 5, and No refuses and leaves
    // the row unchanged.
    prompt.script({ScriptedPrompt::Answer::Yes, ScriptedPrompt::Answer::No});
    EXPECT_TRUE(addLabels(u("G1"), 2, prompt));
    EXPECT_EQ(prompt.last(), u("商品编号已经存在，是否累加条码数量？"));
    EXPECT_FALSE(addLabels(u("G1"), 4, prompt));
    // Counts read back with one decimal, as they are stored in tm_sl.
    EXPECT_EQ(list(), (QStringList{u("G1=5.0"), u("G3=1.0")}));

    const qint64 id = getScalar(u("select id from jxc_tm where g_sn='G3'")).toLongLong();
    // A count of 0 is refused, while 7 replaces the count of the G3 row rather than adding to it.
    EXPECT_FALSE(setLabelCount(id, 0, prompt));
    EXPECT_EQ(prompt.last(), u("数量必须大于0！"));
    EXPECT_TRUE(setLabelCount(id, 7, prompt));
    // The first delete is declined at the confirmation and the second is accepted, leaving only
    // G3.
    prompt.script({ScriptedPrompt::Answer::No, ScriptedPrompt::Answer::Yes});
    EXPECT_FALSE(deleteLabels(u("G1"), prompt));
    EXPECT_TRUE(deleteLabels(u("G1"), prompt));
    EXPECT_EQ(prompt.last(), u("您确定要删除选中的商品条码吗？"));
    EXPECT_EQ(list(), QStringList{u("G3=7.0")});
}

TEST_F(TmdyTest, LabelsFollowTheListAndJoinByBarcode) {
    addLabels(u("G1"), 3, prompt);
    addLabels(u("G2"), 2, prompt);
    // expandLabels writes one jxc_txm row per label copy, 3 for G1 and 2 for G2, and returns that
    // number.
    EXPECT_EQ(expandLabels(), 5);
    EXPECT_EQ(columnTexts(u("select tm_code from jxc_txm order by id")),
              (QStringList{u("6901234567892"), u("6901234567892"), u("6901234567892"),
                           u("6901234567908"), u("6901234567908")}));
    // A second goods item with the same barcode doubles each of its labels.
    goods(u("G4"), u("同码"), u("6901234567908"));
    // The two jxc_txm rows for that barcode each match both goods, which gives four printed rows.
    EXPECT_EQ(columnTexts(u("select g_name from (") + labelPrintSql() +
                          u(") as q where tm_code="
                            "'6901234567908'")),
              (QStringList{u("垫片"), u("同码"), u("垫片"), u("同码")}));
    // A new run starts from an empty table.
    execSql(u("update jxc_tm set tm_sl=1"));
    // Only the two current list rows, one copy each, are expanded.
    EXPECT_EQ(expandLabels(), 2);
}

TEST_F(TmdyTest, LabelTemplatePutsFourAcross) {
    ReportTemplate t;
    QString error;
    // The template is read from the source tree's resources; if that fails, the reader's error
    // text is shown.
    ASSERT_TRUE(
        readReportTemplate(QStringLiteral(JXC_SOURCE_DIR "/resources/report/txm.xml"), t, error))
        << error.toStdString();
    addLabels(u("G1"), 3, prompt);
    addLabels(u("G2"), 2, prompt);
    expandLabels();
    // The template reads its data through the Q_GoodsPrin query, which is pointed at the label
    // print query and opened before the report is prepared.
    DmQuery& q = F_DataModule->query(u("Q_GoodsPrin"));
    q.setSqlText(labelPrintSql());
    q.open();
    ReportData data;
    data.setDataset(kLabelDataset, q);
    const PreparedReport report = prepareReport(t, data);
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u"; ").toStdString();
    ASSERT_EQ(report.pages.size(), 1);
    QList<QPointF> barcodes;
    QStringList names;
    for (const PreparedItem& item : report.pages.first().items) {
        if (item.object.kind == ObjectKind::Barcode) {
            EXPECT_TRUE(item.symbol.ok()) << item.symbol.error.toStdString();
            barcodes.append(item.rect.topLeft());
        }
        // Text items with y below 20 belong to the first row of labels, so their texts give the
        // names in print order.
        if (item.object.kind == ObjectKind::Text && item.rect.y() < 20)
            names.append(item.object.text);
    }
    ASSERT_EQ(barcodes.size(), 5);
    // Four labels of 47.5 mm on the first row, the fifth under the first.
    EXPECT_DOUBLE_EQ(barcodes[1].x() - barcodes[0].x(), 47.5);
    EXPECT_DOUBLE_EQ(barcodes[3].x() - barcodes[0].x(), 3 * 47.5);
    EXPECT_DOUBLE_EQ(barcodes[4].x(), barcodes[0].x());
    // The second row of labels starts 27 below the first.
    EXPECT_DOUBLE_EQ(barcodes[4].y() - barcodes[0].y(), 27);
    // Names follow the list: three copies of G1's name, then G2's.
    EXPECT_EQ(names.mid(0, 4), (QStringList{u("螺丝"), u("螺丝"), u("螺丝"), u("垫片")}));
    q.close();
}

TEST_F(TmdyTest, WindowAddsModifiesAndDeletes) {
    TF_Tmdy w;
    w.show();
    activate(&w);
    EXPECT_EQ(w.windowTitle(), u("条码打印"));
    EXPECT_EQ(w.tsl->value(), 1);
    // Typed text loses the characters the entry does not take; the goods list opens filtered.
    typeInto(w.tgsn, u("G'2"));
    EXPECT_EQ(w.tgsn->text(), u("G2"));
    EXPECT_TRUE(w.RzPanel_Goods->isVisible());
    EXPECT_EQ(w.cxGridGoods->rowCount(), 1); // G3 has no barcode
    // Double-clicking the goods row picks it into tgsn and hides the panel.
    w.cxGridGoodsViewCellDblClick(w.cxGridGoods->sourceRow(0));
    EXPECT_FALSE(w.RzPanel_Goods->isVisible());
    typeInto(w.tsl, u("4"));
    // Adding with count 4 puts one row in the list, clears the number for the next entry and
    // updates the goods count in the footer.
    w.btnAddClick();
    EXPECT_EQ(w.cxGrid1->rowCount(), 1);
    EXPECT_EQ(w.tgsn->text(), QString());
    EXPECT_EQ(w.cxGrid1->footerText(u("g_sn")), u("商品合计：1"));

    w.cxGrid1->setCurrentRow(0);
    // The count dialog opens for the current list row showing its number and count, and saving 6
    // replaces the count.
    whenModal<TF_Tmdy_Modi>([](TF_Tmdy_Modi* d) {
        EXPECT_EQ(d->windowTitle(), u("条码数量"));
        EXPECT_EQ(d->gsn->text(), u("G2"));
        EXPECT_EQ(d->tsl->value(), 4);
        typeInto(d->tsl, u("6"));
        d->btnSaveClick();
    });
    w.btn_ModiClick();
    EXPECT_EQ(list(), QStringList{u("G2=6.0")});

    w.cxGrid1->setCurrentRow(0);
    // Yes answers the delete confirmation, which empties the list.
    prompt.script({ScriptedPrompt::Answer::Yes});
    w.btn_DeleClick();
    EXPECT_EQ(w.cxGrid1->rowCount(), 0);
    w.reject();
}

} // namespace
