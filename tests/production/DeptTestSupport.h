#pragma once

#include "documents/DocKind.h"
#include "stock/StocktakeTestSupport.h"

#include <QString>
#include <QStringList>

// The stock fixture with G1: 10 at 5 and G2: 10 at 8 in the main warehouse (2024-03-01) and
// helpers that enter and save requisitions and department returns as their windows do.
class DeptTest : public StocktakeTest {
protected:
    void SetUp() override;

    // A requisition line of the operator as the picker writes it (the goods' cost in the
    // warehouse at the date).
    void requisitionLine(const QString& number, const QString& goods, double qty,
                         const QString& date = kDay, const QString& warehouse = kMain);
    // A return line of the operator against a requisition line, at its unit cost.
    void returnLine(const QString& number, qint64 requisitionLine, double qty);
    // Saves the operator's lines under the number (answering Yes); the number saved under,
    // '' when refused. Department 100002 (生产部).
    QString saveDept(const QString& number, const QString& date = kDay,
                     const QString& warehouse = kMain, const QString& department = kProduction);
    // An audited requisition `ly` of `qty` × G1 dated kDay and a pending return `lt` of
    // `returned` of it dated `returnDay`, saved as their windows do.
    void requisitionWithPendingReturn(const QString& ly, const QString& lt, double qty,
                                      double returned, const QString& returnDay);
    // The id of the requisition line of the goods.
    static qint64 lineOf(const QString& number, const QString& goods);
    // The header edit of the document under its number: the new date, warehouse and
    // department, handler 100001, as the dialog gives it.
    static HeaderEditInput headerEdit(const QString& number, const QString& date,
                                      const QString& warehouse = kMain,
                                      const QString& department = kProduction);
    // "ly_sl ly_hhsl ly_qxsl" of a line.
    static QString openOf(qint64 line);

    static inline const QString kDay = QStringLiteral("2024-03-05");
    static inline const QString kProduction = QStringLiteral("100002");
};
