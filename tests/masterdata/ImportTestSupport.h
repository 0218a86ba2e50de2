#pragma once

#include "masterdata/imports/ImportWizardLogic.h"
#include "support/AccountSetFixture.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// One sheet of a workbook a test writes: its headers and rows. A QString cell is written as
// text, a number as a number, a null cell is left empty.
struct TestSheet {
    QString name = QStringLiteral("Sheet1");
    QStringList headers;
    QList<QVariantList> rows;
};

// Writes an .xlsx workbook with libxlsxwriter; the path.
QString writeTestWorkbook(const QString& path, const QList<TestSheet>& sheets);

// An account set with the parameters loaded and a folder for the workbooks.
class ImportTest : public AccountSetTest {
protected:
    void SetUp() override;
    // A workbook of one sheet in the test's data folder.
    QString workbook(const QStringList& headers, const QList<QVariantList>& rows,
                     const QString& file = QStringLiteral("import.xlsx"));
    static QString scalar(const QString& sql, const QVariantList& binds = {});
    static int count(const QString& table);
    // The states and messages of the staged rows, "行号:状态:消息".
    static QStringList outcomes(const ImportSession& session);
};
