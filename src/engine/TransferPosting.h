#pragma once

#include <QString>

// Posting of an audited transfer between warehouses (DB, jxc_kcdbd/jxc_dbsp): per line one
// inbound 'db' ledger row in the inbound warehouse (all inbound rows first, in line order) and
// one outbound row in the outbound warehouse, the stock rows of both warehouses moved by the
// quantities (a goods new to the inbound warehouse gets a stock row costed at the line's unit
// price), each goods item's ledger in each warehouse re-costed from the transfer date by the
// one re-costing walk, and the log "增加已审核库存调拨单<number>，共<n>种商品" written. The
// goods totals do not change. The caller has checked the stock and the master rows, set the
// header `headerId` to status 1 and removed the pending copies of the number.
//
// One transaction (joining the caller's): a failure raises DbError.
void postTransfer(const QString& docNo, qint64 headerId, const QString& date);
