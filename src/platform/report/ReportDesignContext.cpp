#include "platform/report/ReportDesignContext.h"

ReportData ReportDesignContext::sampleData(int rows) const {
    ReportData data;
    for (const ReportField& v : variables)
        data.setVariable(v.name, !v.sample.isEmpty()   ? v.sample
                                 : v.caption.isEmpty() ? v.name
                                                       : v.caption);
    for (const ReportDatasetFields& ds : datasets) {
        ReportTable table;
        for (const ReportField& f : ds.fields)
            table.columns << f.name;
        // A rows value of zero or less leaves each table with columns and no rows.
        for (int r = 0; r < rows; ++r) {
            QVariantList row;
            for (const ReportField& f : ds.fields) {
                if (!f.sample.isEmpty())
                    row << f.sample;
                else if (f.numeric)
                    row << (r % 9 + 1) * 1.25;
                else
                    row << QStringLiteral("%1%2")
                               .arg(f.caption.isEmpty() ? f.name : f.caption)
                               .arg(r + 1);
            }
            table.rows << row;
        }
        data.setDataset(ds.name, table);
    }
    return data;
}
