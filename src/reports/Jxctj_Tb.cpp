/*
 * Builds the 出库成本价同步 dialog on StockToolDialog. It passes the dialog's title, help text, captions
 * for the start date and warehouse, the question asked before any data changes, and the progress
 * and completion messages, together with the work that runs syncOutboundCost.
 */
#include "reports/Jxctj_Tb.h"

QPointer<TF_Jxctj_Tb> F_Jxctj_Tb;

TF_Jxctj_Tb::TF_Jxctj_Tb(QWidget* parent)
    : StockToolDialog(
          {QStringLiteral("F_Jxctj_Tb"), QStringLiteral("出库成本价同步"),
           QStringLiteral("出库成本价同步说明"),
           QStringLiteral(
               "1、通常情况下不需要做价格同步，但是由于有时先进行了商品销售，然后补做销售日期\r\r"
               "      之前的采购入库业务，会导致销售的成本价和实际成本价不一致，这时需要做价格同"
               "\r\r      步操作。\r\r2、正常的业务顺序为：先入库（采购进货），然后出库（商品销售）"
               "。按照这个顺序做\r\r      业务，成本价将是正确的。\r\r\r3、此功能用于出库的成本价"
               "和系统结存的单价不一致的情况。\r\r\r4、价格同步会修改数据，并且不可恢复。同步之前"
               "请做好备份。"),
           QStringLiteral("开始同步日期："), QStringLiteral("当前仓库："), true,
           QStringLiteral("价格同步会修改数据，\r\n\r\n并且不可恢复。现在是否同步？"),
           QStringLiteral("正在同步出库成本价"), QStringLiteral("单价同步完成！")},
          [](const QString& from, const QString& warehouse, const RepairProgress& progress) {
              // The dialog supplies the start date and warehouse the user chose, plus a progress
              // reporter. The dialog gets back whatever syncOutboundCost returns.
              return syncOutboundCost(from, warehouse, progress);
          },
          parent) {}
