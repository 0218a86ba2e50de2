/*
 * Validates, creates, modifies, renumbers, deletes, disables and loads goods rows in jxc_goods. It
 * keeps the related data in step: references in other tables, month balances, the bill of
 * materials, opening stock and the picture file. Each write path first checks the input with
 * goodsInputRefusal, then repeats sharedDataRefusal inside the transaction, because another
 * operator may have taken the number or deleted the class meanwhile. Picture renames go through
 * PictureRename, which moves the file inside the transaction and moves it back unless keep() is
 * called after the commit. loadGoods maps a stored row back to a GoodsInput.
 */
#include "masterdata/goods/GoodsService.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/OpeningStockPosting.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/TextUtils.h"
#include "engine/UnusedDelete.h"
#include "masterdata/classes/GoodsClassTree.h"
#include "masterdata/goods/GoodsPictures.h"
#include "masterdata/goods/GoodsReferences.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

#include <memory>

namespace {

// deleteGoods refuses this number. The disable updates exclude it by repeating the same literal in
// their SQL.
const QString kBuiltInGoods = QStringLiteral("00000000");

// exceptId is the row being modified, so goods can keep their own number. Add passes -1, so every
// existing row counts.
bool numberTaken(const QString& sn, qint64 exceptId) {
    return !getScalar(QStringLiteral("select g_sn from jxc_goods where g_sn=? and id<>? limit 1"),
                      {sn, exceptId})
                .isEmpty();
}

// The stored short code g_jm is the pinyin initials of the name, cut to 32 characters.
QString shortCodeOf(const QString& name) {
    return pinyinInitials(name).left(32);
}

// Prices and quantities are rounded to the configured decimals before storing.
double amount(double v) {
    return roundTo(v, amountDecimals);
}

double qty(double v) {
    return roundTo(v, qtyDecimals);
}

// The warehouse that takes the opening stock of the quick dialog, which has no warehouse
// field: the default one, else the first.
QString defaultWarehouseSn() {
    // The lowest-id warehouse with ck_default set wins, else the lowest-id warehouse. With no
    // warehouses the result is empty text, and createGoods then writes no opening stock.
    const QString sn = getScalar(
        QStringLiteral("select ck_sn from jxc_ckxx where ck_default<>0 order by id limit 1"));
    return sn.isEmpty()
               ? getScalar(QStringLiteral("select ck_sn from jxc_ckxx order by id limit 1"))
               : sn;
}

// Renames the picture of a goods number (or the photo taken under another number) to the
// picture of the new number while a transaction is open; undone on destruction unless kept
// (after the commit). A picture the new number already had is set aside and put back on
// undo.
class PictureRename {
public:
    PictureRename(const QString& fromSn, const QString& newSn)
        : m_from(picturePath(fromSn)), m_to(picturePath(newSn)),
          m_aside(m_to + QStringLiteral(".old")) {
        // With the same path or no source file the object stays inert: nothing is moved, and
        // neither undo nor keep has anything to do.
        if (m_from == m_to || !QFileInfo::exists(m_from))
            return;
        // An earlier leftover ".old" file is removed so the set-aside rename can succeed.
        QFile::remove(m_aside);
        m_setAside = QFileInfo::exists(m_to) && QFile::rename(m_to, m_aside);
        // If the target still exists (the set-aside failed) or the move fails, undo restores what
        // was moved. The DbError is then thrown before the caller reaches its commit.
        if (QFileInfo::exists(m_to) || !QFile::rename(m_from, m_to)) {
            undo();
            throw DbError(QStringLiteral("商品图片不能改名：%1").arg(m_from));
        }
        m_moved = true;
    }
    // Without keep(), for example when an exception unwinds before or during the commit, the files
    // go back to their places.
    ~PictureRename() {
        if (!m_kept)
            undo();
    }
    PictureRename(const PictureRename&) = delete;
    PictureRename& operator=(const PictureRename&) = delete;

    // Called after the commit: the set-aside picture of the new number is dropped for good.
    void keep() {
        m_kept = true;
        if (m_setAside)
            QFile::remove(m_aside);
    }

private:
    void undo() {
        if (m_moved)
            QFile::rename(m_to, m_from);
        if (m_setAside)
            QFile::rename(m_aside, m_to);
        // Clearing the flags makes a second undo do nothing.
        m_moved = m_setAside = false;
    }

    QString m_from, m_to, m_aside;
    bool m_moved = false;
    bool m_setAside = false;
    bool m_kept = false;
};

} // namespace

// For example, an average of 2.5 and a quantity of 4 give 10.
double costTotalOf(double averagePrice, double openingQty) {
    return averagePrice * openingQty;
}

// A zero in either gives no average instead of a division; 10 over 4 gives 2.5.
std::optional<double> averageOf(double costTotal, double openingQty) {
    if (costTotal == 0 || openingQty == 0)
        return std::nullopt;
    return costTotal / openingQty;
}

// The first non-empty notice wins. Modify checks the number before the class, while add checks the
// class first. Then come the name and the "new item" entries of the unit, shelf and colour lists.
// Only when all of these pass do the database checks run.
QString goodsInputRefusal(const GoodsInput& input, GoodsEditMode mode, qint64 id) {
    const QString sn = input.sn.trimmed();
    QStringList order;
    const QString classMissing =
        input.className.trimmed().isEmpty() ? QStringLiteral("类别名称必须填写！") : QString();
    const QString snMissing = sn.isEmpty() ? QStringLiteral("商品编号必须填写！") : QString();
    if (mode == GoodsEditMode::Modify)
        order << snMissing << classMissing;
    else
        order << classMissing << snMissing;
    if (input.name.trimmed().isEmpty())
        order << QStringLiteral("商品名称必须填写！");
    if (input.unit == kNewUnitItem)
        order << QStringLiteral("商品单位错误，请重新填写！");
    if (input.shelf == kNewShelfItem)
        order << QStringLiteral("商品货架错误，请重新填写！");
    if (input.colour == kNewColourItem)
        order << QStringLiteral("商品颜色错误，请重新填写！");
    for (const QString& notice : order)
        if (!notice.isEmpty())
            return notice;
    return sharedDataRefusal(input, mode, id);
}

QString sharedDataRefusal(const GoodsInput& input, GoodsEditMode mode, qint64 id) {
    const bool modify = mode == GoodsEditMode::Modify;
    // A key of 0 means the chosen class is no longer in the table.
    if (goodsClassBySn(input.classSn).key == 0)
        return kClassGone;
    // The trimmed number is checked, since that is what gets stored.
    if (numberTaken(input.sn.trimmed(), modify ? id : -1))
        return modify ? QStringLiteral("商品编号已存在！")
                      : QStringLiteral("商品编号已经存在，请重新输入！");
    return {};
}

std::optional<QString> createGoods(const GoodsInput& input, GoodsEditMode mode,
                                   const BomOwner& staged, Prompt& prompt) {
    const QString refusal = goodsInputRefusal(input, mode);
    if (!refusal.isEmpty()) {
        prompt.inform(refusal);
        return std::nullopt;
    }
    const QString sn = input.sn.trimmed();
    const QString name = input.name.trimmed();
    // Only Add asks about a duplicate name, and only when nameCheck is set. Quick add never asks,
    // and modify has its own check.
    if (mode == GoodsEditMode::Add && input.nameCheck &&
        !getScalar(QStringLiteral("select g_name from jxc_goods where g_name=? limit 1"), {name})
             .isEmpty() &&
        !prompt.ask(QStringLiteral("商品名称已经存在，确认输入吗？")))
        return std::nullopt;

    const bool quick = mode == GoodsEditMode::QuickAdd;
    const double average = amount(input.averagePrice);
    double purchase = amount(input.purchasePrice);
    // For example, a purchase price of 0 with an average of 3.2 stores 3.2 in g_jj, g_scjj and
    // g_cbj.
    if (!quick && purchase == 0 && average != 0) // the quick dialog keeps the price typed
        purchase = average;
    const double opening = qty(input.openingQty);
    const QString warehouseSn = quick ? defaultWarehouseSn() : input.warehouseSn;

    // Another operator may have taken the number or deleted the class since the check.
    auto tx = std::make_unique<Transaction>();
    if (const QString late = sharedDataRefusal(input, mode); !late.isEmpty()) {
        tx.reset();
        prompt.inform(late);
        return std::nullopt;
    }
    // The opening stock's value (the cost total, else the quantity at the average, else at the
    // purchase price), also with quantity 0; the goods' average is the opening row's.
    posting::PreparedStatements st;
    OpeningStockWriter openingWriter(st);
    // The figures come from quantity, cost total, average and purchase price. Their average is the
    // g_pjjj stored below.
    const OpeningStockWriter::Figures openingStock = openingWriter.figures(
        {input.openingQty, amount(input.costTotal), input.averagePrice, purchase});
    const QVariant none;
    // Values are positional, and the literals in the values list fill fixed columns. Adding a
    // column means keeping both lists aligned.
    execSql(
        QStringLiteral(
            "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,g_bz,g_kc,"
            "g_scjj,g_cbj,g_cgpl,g_xspl,g_jy,g_sptm,g_pjjj,ghs_sn,gc_cid,gc_sn,dw_name,gg_name,"
            "color_name,g_clxs,g_tym,g_tcje,g_dzll,g_tjqx,g_dxdz,g_tj,g_hyj,g_yjlx,hj_name,g_tssp,"
            "g_jgpl,g_plpl,g_iszp,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_tsjf,g_tclb,g_tc) values "
            "(?,?,?,?,?,?,0,?,?,?,?,?,0,0,0,?,?,?,?,?,?,?,?,0,?,?,1,0,0,0,?,?,?,?,0,0,?,?,?,?,?,"
            "?,0,?,?)"),
        {sn,
         name,
         shortCodeOf(name),
         purchase,
         amount(input.salesPrice),
         input.minStock,
         input.origin.trimmed(),
         input.note.trimmed(),
         opening,
         purchase,
         purchase,
         quick ? none : QVariant(input.barcode.trimmed()),
         openingStock.average,
         defaultSupplierSn(),
         input.classCid,
         input.classSn,
         input.unit,
         input.model.trimmed(),
         input.colour,
         none,
         none,
         amount(input.costTotal),
         none,
         input.shelf,
         input.madeOfParts ? 1 : 0,
         input.gift ? 1 : 0,
         quick ? 0.0 : amount(input.levelPrices[0]),
         quick ? 0.0 : amount(input.levelPrices[1]),
         quick ? 0.0 : amount(input.levelPrices[2]),
         quick ? 0.0 : amount(input.levelPrices[3]),
         quick ? 0.0 : amount(input.levelPrices[4]),
         quick ? 0 : input.commissionMode,
         quick || input.commissionMode == 0 ? 0.0 : input.commission});

    // Staged bill-of-materials lines move to the new number only when the goods is made of parts;
    // otherwise they are discarded.
    if (bomLineCount(staged) > 0) {
        if (input.madeOfParts)
            adoptStagedBom(staged, sn);
        else
            discardStagedBom(staged);
    }

    // With no warehouse, no opening-stock row is written and no recost runs.
    if (!warehouseSn.isEmpty()) {
        openingWriter.write(sn, warehouseSn, openingStock);
        // The opening row is written first, so the recost from today includes it.
        recostGoodsLedger(sn, warehouseSn, todayText());
    }
    tx->commit();
    tx.reset();
    return sn;
}

bool modifyGoods(qint64 id, const QString& oldSn, const GoodsInput& input, Prompt& prompt) {
    const QString refusal = goodsInputRefusal(input, GoodsEditMode::Modify, id);
    if (!refusal.isEmpty()) {
        prompt.inform(refusal);
        return false;
    }
    const QString sn = input.sn.trimmed();
    const QString name = input.name.trimmed();
    // A duplicate name on another row asks for confirmation; declining stops before any
    // transaction opens.
    if (input.nameCheck &&
        !getScalar(QStringLiteral("select g_sn from jxc_goods where g_name=? and id<>? limit 1"),
                   {name, id})
             .isEmpty() &&
        !prompt.ask(QStringLiteral("商品名称已经存在，确认修改吗？")))
        return false;

    const double purchase = amount(input.purchasePrice);
    auto tx = std::make_unique<Transaction>();
    // A row deleted meanwhile is reported with kGoodsGone ahead of the number and class checks.
    const bool gone =
        getScalar(QStringLiteral("select id from jxc_goods where id=? limit 1"), {id}).isEmpty();
    if (const QString late =
            gone ? kGoodsGone : sharedDataRefusal(input, GoodsEditMode::Modify, id);
        !late.isEmpty()) {
        tx.reset();
        prompt.inform(late);
        return false;
    }
    // Stock (g_kc) and the cost total (g_hyj) are not edited here: they stay as stored, so
    // a posting made meanwhile by another operator is not overwritten.
    execSql(QStringLiteral(
                "update jxc_goods set gc_cid=?,gc_sn=?,g_name=?,g_jm=?,g_sptm=?,gg_name=?,"
                "dw_name=?,color_name=?,g_zdkc=?,g_jj=?,g_scjj=?,"
                "g_pjjj=case when coalesce(g_pjjj,0)<>0 then g_pjjj else ? end,g_sj=?,g_sccs=?,"
                "g_bz=?,g_sj1=?,g_sj2=?,g_sj3=?,g_sj4=?,g_sj5=?,hj_name=?,g_tssp=?,g_sn=?,"
                "g_iszp=?,g_tclb=?,g_tc=? where id=?"),
            {input.classCid,
             input.classSn,
             name,
             shortCodeOf(name),
             input.barcode.trimmed(),
             input.model.trimmed(),
             input.unit,
             input.colour,
             input.minStock,
             purchase,
             purchase,
             purchase,
             amount(input.salesPrice),
             input.origin.trimmed(),
             input.note.trimmed(),
             amount(input.levelPrices[0]),
             amount(input.levelPrices[1]),
             amount(input.levelPrices[2]),
             amount(input.levelPrices[3]),
             amount(input.levelPrices[4]),
             input.shelf,
             input.madeOfParts ? 1 : 0,
             sn,
             input.gift ? 1 : 0,
             input.commissionMode,
             input.commissionMode == 0 ? 0.0 : input.commission,
             id});
    // Runs before the references are moved, so the bill of materials under the old number is
    // deleted rather than renumbered.
    if (!input.madeOfParts)
        execSql(QStringLiteral("delete from jxc_plxx where g_sn=?"), {oldSn});
    // References and month balances move only when the number changed.
    if (sn != oldSn) {
        moveGoodsReferences(oldSn, sn);
        MonthBalances::renumberGoods(oldSn, sn);
    }
    // The goods' picture is the photo of this edit when one was taken, else the picture of
    // the number as loaded; it ends under the number saved.
    const QString photo = input.photoTakenAs.trimmed();
    // Example: loaded as A, saved as C, no photo, so A's picture becomes C's. With a photo stored
    // as B, B's picture becomes C's.
    const QString pictureSn = photo.isEmpty() ? oldSn : photo;
    std::optional<PictureRename> picture;
    if (pictureSn != sn)
        picture.emplace(pictureSn, sn);
    tx->commit();
    tx.reset();
    // keep() comes only after a successful commit, so a failed commit leaves the files as they
    // were.
    if (picture)
        picture->keep();
    // The old number's picture, replaced by the photo, would show for goods given that
    // number later.
    if (pictureSn != oldSn && sn != oldSn)
        deletePicture(oldSn);
    return true;
}

void changeGoodsNumber(const QString& oldSn, const QString& newSn) {
    Transaction tx;
    execSql(QStringLiteral("update jxc_goods set g_sn=? where g_sn=?"), {newSn, oldSn});
    moveGoodsReferences(oldSn, newSn);
    MonthBalances::renumberGoods(oldSn, newSn);
    // The file moves last, inside the transaction. A failed rename throws before the commit, with
    // the files already put back.
    PictureRename picture(oldSn, newSn);
    tx.commit();
    picture.keep();
}

void purgeGoods(const QString& sn) {
    Transaction tx;
    // Removes bill-of-materials rows both where these goods are the assembly and where they are a
    // component.
    execSql(QStringLiteral("delete from jxc_plxx where g_sn=? or pl_gsn=?"), {sn, sn});
    MonthBalances::renumberGoods(sn, {});
    // The goods row itself is deleted last, after its dependent rows.
    for (const QString& table :
         {QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_kcsp"), QStringLiteral("jxc_khbj"),
          QStringLiteral("jxc_tm"), QStringLiteral("jxc_goods")})
        execSql(QStringLiteral("delete from %1 where g_sn=?").arg(table), {sn});
    tx.commit();
}

bool deleteGoods(const QString& sn, const QString& name, Prompt& prompt) {
    const bool deleted = deleteUnlessInUse(
        {.builtIn = sn == kBuiltInGoods,
         .builtInNotice = QStringLiteral("商品编号：") + sn + QStringLiteral(" 商品名称：") + name +
                          QStringLiteral("  为系统内置商品，不能删除！"),
         .question = QStringLiteral("您确定要删除该商品信息吗！"),
         .remove = [&] { purgeGoods(sn); },
         .useNotice =
             [&] {
                 // Any row with a document number blocks the delete, including opening-stock
                 // ledger rows that have one.
                 const QString document = firstDocumentOf(sn, LedgerUse::WithDocumentNumber);
                 return document.isEmpty() ? QString()
                                           : QStringLiteral("该商品已发生过业务，单据号：") +
                                                 document + QStringLiteral(" 不能删除！");
             }},
        prompt);
    // The picture is removed only when the row was actually deleted.
    if (deleted)
        deletePicture(sn);
    return deleted;
}

void setGoodsDisabled(qint64 id, bool disabled) {
    execSql(QStringLiteral("update jxc_goods set g_jy=? where id=? and g_sn<>'00000000'"),
            {disabled ? 1 : 0, id});
}

void toggleGoodsDisabled(const QList<qint64>& ids) {
    Transaction tx;
    for (qint64 id : ids)
        execSql(QStringLiteral("update jxc_goods set g_jy=case when g_jy<>0 then 0 else 1 end "
                               "where id=? and g_sn<>'00000000'"),
                {id});
    tx.commit();
}

std::optional<GoodsInput> loadGoods(const QString& sn, qint64* id) {
    // The left join keeps goods whose class row is missing; their class name is then empty. If a
    // number repeats, the lowest id is taken.
    const auto rows = selectRecords(QStringLiteral("select a.*,b.gc_name from jxc_goods a left "
                                                   "join jxc_goodsclass b on a.gc_sn=b.gc_sn "
                                                   "where a.g_sn=? order by a.id limit 1"),
                                    {sn});
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord& r = rows.first();
    auto text = [&](const char* field) { return variantText(r.value(QString::fromUtf8(field))); };
    auto number = [&](const char* field) { return r.value(QString::fromUtf8(field)).toDouble(); };
    GoodsInput g;
    // id is optional output; a null pointer skips it.
    if (id)
        *id = r.value(QStringLiteral("id")).toLongLong();
    g.className = text("gc_name");
    g.classSn = text("gc_sn");
    g.classCid = r.value(QStringLiteral("gc_cid")).toInt();
    g.sn = text("g_sn");
    g.name = text("g_name");
    g.model = text("gg_name");
    g.unit = text("dw_name");
    g.colour = text("color_name");
    g.shelf = text("hj_name");
    g.origin = text("g_sccs");
    g.note = text("g_bz");
    g.barcode = text("g_sptm");
    g.minStock = r.value(QStringLiteral("g_zdkc")).toInt();
    g.purchasePrice = number("g_jj");
    g.salesPrice = number("g_sj");
    for (int i = 0; i < 5; ++i)
        g.levelPrices[size_t(i)] = r.value(QStringLiteral("g_sj%1").arg(i + 1)).toDouble();
    // The stored stock and cost total are read back here, though modifyGoods never writes them.
    g.openingQty = number("g_kc");
    g.averagePrice = number("g_pjjj");
    g.costTotal = number("g_hyj");
    g.commissionMode = r.value(QStringLiteral("g_tclb")).toInt();
    g.commission = number("g_tc");
    g.gift = toBool(text("g_iszp"));
    g.madeOfParts = toBool(text("g_tssp"));
    return g;
}
