#pragma once

#include "masterdata/bom/BillOfMaterials.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

class Prompt;

// The three goods dialogs share one editor and this service. They differ as follows:
// - Add (增加商品 of the catalogue and of purchasing): opening stock in a chosen warehouse,
//   level prices, barcode, commission, picture; the name-duplicate question "确认输入吗？".
// - Modify (修改商品): no opening stock (stock and cost total stay as they are), the number
//   may change and every reference moves with it; the question "确认修改吗？".
// - QuickAdd (增加商品 of the sales pickers): no barcode, level prices, commission or
//   warehouse; opening stock goes to the default warehouse; no name question.
enum class GoodsEditMode { Add, Modify, QuickAdd };

// The unit, colour and shelf lists carry these items in front of their entries.
inline const QString kNewUnitItem = QStringLiteral("增加新单位...");
inline const QString kNewColourItem = QStringLiteral("增加新颜色...");
inline const QString kNewShelfItem = QStringLiteral("增加新货架...");

// The commission modes of comTcbl, by index (g_tclb).
inline const QStringList kCommissionModes{QStringLiteral("不提成"), QStringLiteral("按件数提成"),
                                          QStringLiteral("按金额比例提成"),
                                          QStringLiteral("按毛利提成")};

struct GoodsInput {
    QString className; // gc_name shown in 所属类别
    QString classSn;   // gc_sn
    int classCid = 0;  // gc_cid
    QString sn;        // texts as typed; the service trims them
    QString name;
    QString model; // gg_name
    QString unit;  // dw_name
    QString colour;
    QString shelf;
    QString origin; // g_sccs
    QString note;   // g_bz
    QString barcode;
    int minStock = 0; // g_zdkc
    double purchasePrice = 0;
    double salesPrice = 0;
    std::array<double, 5> levelPrices{};
    // Opening stock (add dialogs only).
    QString warehouseSn;
    double openingQty = 0;
    double averagePrice = 0;  // 商品均价
    double costTotal = 0;     // 成本总额
    int commissionMode = 0;   // g_tclb
    double commission = 0;    // g_tc
    bool gift = false;        // g_iszp
    bool madeOfParts = false; // g_tssp
    bool nameCheck = false;   // 重名提醒
    // Picture: a file chosen by browsing, or a photo taken before the number was known
    // (stored by storeGoodsPicture once the goods are saved).
    QString pictureFile;
    bool pendingPhoto = false;
    // Modify: the goods number a photo taken during this edit was stored under; empty when
    // none was taken. That photo, not the picture of the number as loaded, is the picture
    // the goods keep.
    QString photoTakenAs;
};

// Opening stock coupling of the dialogs: 成本总额 = 商品均价 × 期初库存, and a typed 成本总额
// gives 商品均价 = 成本总额 ÷ 期初库存 while both are non-zero (unrounded).
double costTotalOf(double averagePrice, double openingQty);
std::optional<double> averageOf(double costTotal, double openingQty);

// The goods item being modified was deleted meanwhile; the class chosen for the goods is
// no longer there (deleted, or moved and so renumbered).
inline const QString kGoodsGone = QStringLiteral("该商品已被删除，不能保存！");
inline const QString kClassGone = QStringLiteral("所属类别已不存在，请重新选择商品类别！");

// The first notice that refuses the input in the mode's order, or the empty text.
// id: the goods row being modified (Modify only).
QString goodsInputRefusal(const GoodsInput& input, GoodsEditMode mode, qint64 id = 0);
// The last of those checks, on what another operator may change at any time: the class
// still there, the number not taken by other goods. The saves run them again inside their
// transaction, the modify save after checking that the goods row is still there.
QString sharedDataRefusal(const GoodsInput& input, GoodsEditMode mode, qint64 id = 0);

// Adds the goods item (Add or QuickAdd): checks and the name question, then in one
// transaction the goods row, its staged bill of materials (taken over when 由其他配料组成 is
// ticked, else discarded), the stock row of the opening warehouse and the opening-stock
// ledger row ('qc', re-costed). The new number, or nothing when refused; the dialog then
// stores the picture (storeGoodsPicture).
std::optional<QString> createGoods(const GoodsInput& input, GoodsEditMode mode,
                                   const BomOwner& staged, Prompt& prompt);

// Saves the goods row `id` whose number was oldSn. A changed number moves every reference
// and the picture file with the row, all or nothing; a photo taken during the edit replaces
// the old picture. Unticking 由其他配料组成 deletes the bill. Stock, cost total and a
// non-zero average cost stay as stored. True when saved; refused with a notice when the
// row or its class was deleted meanwhile.
bool modifyGoods(qint64 id, const QString& oldSn, const GoodsInput& input, Prompt& prompt);

// Changes a goods number and every reference to it in one transaction (the picture file
// follows). Raises DbError, changing nothing, when a statement fails.
void changeGoodsNumber(const QString& oldSn, const QString& newSn);

// The catalogue's delete: the business check ("该商品已发生过业务，单据号：" ...), the
// built-in goods, the question, then the goods with its bill lines (both ways), ledger,
// stock, quotes and queued labels, and its picture. True when deleted.
bool deleteGoods(const QString& sn, const QString& name, Prompt& prompt);

// Removes the goods row with its bill lines (both ways), ledger and stock rows, quotes and
// queued labels; not the picture. Joins the caller's transaction.
void purgeGoods(const QString& sn);

// Enabling and disabling; "00000000" is never touched.
void setGoodsDisabled(qint64 id, bool disabled);
// Every row is toggled (disabled ones enabled, enabled ones disabled). One transaction.
void toggleGoodsDisabled(const QList<qint64>& ids);

// The goods row as the modify dialog loads it.
std::optional<GoodsInput> loadGoods(const QString& sn, qint64* id = nullptr);
