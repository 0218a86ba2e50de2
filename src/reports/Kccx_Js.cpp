/*
 * Configures a StockToolDialog to recompute the stock ledger. The first argument carries its name,
 * captions, explanation, the date and warehouse captions, the confirmation question and the
 * progress and done texts. The lambda is the work that runs once the operator confirms.
 */
#include "reports/Kccx_Js.h"

QPointer<TF_Kccx_Js> F_Kccx_Js;

TF_Kccx_Js::TF_Kccx_Js(QWidget* parent)
    : StockToolDialog(
          {QStringLiteral("F_Kccx_Js"), QStringLiteral("重新计算结存数据"),
           QStringLiteral("重新计算进销存统计说明"),
           QStringLiteral(
               "1、通常情况下不需要重新计算统计表，由于未知原因出现上期数、期末结存数、本期入库、"
               "\r\r本期出库、销售数量、之间的计算值不一致时，可以使用本功能重新计算期末结存数。"
               "\r\r2、或者库存查询中的商品数量与商品信息管理的商品库存数不一致时，可以使用本功能将"
               "\r\r库存查询中的库存数同步到商品信息表中。\r\r3、此功能用于期末结存数与上期数、本期"
               "入库、本期出库、销售数量之间的计算值不一致\r\r的情况。\r\r4、也可用于商品的库存查"
               "询中的库存数是正确的，而商品信息表的商品库存数不正确的情况。\r\r5、重新计算会修改"
               "数据，并且不可恢复。计算前请做好备份。"),
           QStringLiteral("开始计算日期"), QStringLiteral("当前仓库"), false,
           QStringLiteral(
               "重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？"),
           QStringLiteral("正在重新计算结存数据"), QStringLiteral("重新计算完成！")},
          [this](const QString& from, const QString& warehouse, const RepairProgress& progress) {
              // A set kept under other rules may hold other values: the recompute says so.
              const double before = ledgerStockValue(warehouse);
              // The ledger's stock value is measured on both sides of the recompute, so the done
              // note can state how it changed; the number of rows walked is the tool's result.
              const int walked = recomputeStockLedger(from, warehouse, progress);
              setDoneNote(stockValueChangeNote(before, ledgerStockValue(warehouse)));
              return walked;
          },
          parent) {}
