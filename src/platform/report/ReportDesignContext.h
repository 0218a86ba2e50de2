#pragma once

#include "platform/report/ReportData.h"

#include <QList>
#include <QString>

// A name a template may use, with a caption for the designer's list.
struct ReportField {
    QString name;
    QString caption;
    bool numeric = false;
    QString sample; // the value the live preview shows, when the caption would not do
};

struct ReportDatasetFields {
    QString name;
    QList<ReportField> fields;
};

// What the designer offers for one template: the variables and the datasets with their fields
// that the windows printing it bind.
struct ReportDesignContext {
    QList<ReportField> variables;
    QList<ReportDatasetFields> datasets;

    // Data for the designer's live preview: each variable shows its sample, else its caption
    // (or name); each dataset has `rows` rows of samples, numbers for numeric fields.
    ReportData sampleData(int rows = 30) const;
};
