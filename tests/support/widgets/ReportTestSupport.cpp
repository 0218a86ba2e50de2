/*
 * Loads report templates from the source tree, flattens prepared reports to their texts, and runs
 * statements on the work connection into a ReportTable.
 */
#include "support/widgets/ReportTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "platform/widgets/report/ReportXml.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

ReportTemplate shippedTemplate(const QString& name) {
    const QString path =
        QStringLiteral(JXC_SOURCE_DIR "/resources/report/") + name + QStringLiteral(".xml");
    ReportTemplate t;
    QString error;
    // A failed read adds a test failure with the reader's error, yet still returns the default
    // template.
    EXPECT_TRUE(readReportTemplate(path, t, error)) << error.toStdString();
    return t;
}

QStringList reportTexts(const PreparedReport& report) {
    QStringList out;
    // Texts come page after page in each page's item order, with no separator between pages.
    for (const PreparedPage& p : report.pages)
        for (const PreparedItem& i : p.items)
            out << i.object.text;
    return out;
}

ReportTable reportRows(const QString& sql, const QVariantList& binds) {
    ReportTable t;
    QSqlQuery q = prepareQuery(kWorkConnection, sql, binds);
    EXPECT_TRUE(q.exec()) << sql.toStdString();
    // Columns are the record's field names in select order; every row holds its values in that
    // same order.
    for (int c = 0; c < q.record().count(); ++c)
        t.columns << q.record().fieldName(c);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c);
        t.rows << row;
    }
    return t;
}
