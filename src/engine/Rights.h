#pragma once

#include <QString>

// The right columns of jxc_role: cggl (receipts), xsgl (issues), kcgl (stock), tjgl
// (reports), wlzk (accounts), qtcz (other operations) and rcgl. A right is present when the
// character at its 1-based position in the column's text is "1".

// A right of the current role (roleSn); the role row is read at every call. False for a
// role without a row, a right text shorter than the position, or a position below 1.
bool hasRight(const QString& column, int position);

// The same right for the role of the named operator.
bool hasRightOf(const QString& column, int position, const QString& name);

// True when the right text holds "1" at the 1-based position.
bool rightAt(const QString& rights, int position);

// The role of the built-in administrators (系统管理员, r_sn): it may do everything, sees every
// warehouse, and is neither modified nor deleted.
inline const QString kAdministratorsRole = QStringLiteral("100001");

// True when the operator sees only the warehouses bound to him (those whose ck_asn lists
// operatorSn): paraWarehouseBinding on and a role other than kAdministratorsRole.
bool warehousesBound();

// What an operator without the audit right is told after a save that the audit-on-save
// setting would have audited: the document stays pending.
inline const QString kSavedNotAudited = QStringLiteral(
    "单据已保存，但没有审核：\r\n\r\n您没有审核单据的权限，请由有审核权限的操作员审核！");
