#pragma once

#include "platform/report/ReportData.h"
#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportTemplate.h"

#include <QString>

class Prompt;
class QPrinter;
class QWidget;

// What a window prints: a template with the data it binds.
//
//     Report report;
//     if (!report.load(tplSales)) { appPrompt().warn(report.errorText()); return; }
//     report.setDataset("frxDBDataset1", *F_DataModule->query("Q_GoodsPrin"));
//     report.setVariable("comName", companyName);
//     report.preview(this);
class Report {
public:
    // Loads report/<name>.xml beside the program (any extension of the name is dropped).
    bool load(const QString& name);
    bool loadFile(const QString& path);
    QString errorText() const { return m_error; }
    QString filePath() const { return m_path; }

    void setTemplate(const ReportTemplate& t) { m_template = t; }
    const ReportTemplate& reportTemplate() const { return m_template; }

    ReportData& data() { return m_data; }
    void setVariable(const QString& name, const QString& text) { m_data.setVariable(name, text); }
    void setDataset(const QString& name, const ReportTable& table) {
        m_data.setDataset(name, table);
    }
    void setDataset(const QString& name, QAbstractItemModel& model) {
        m_data.setDataset(name, model);
    }

    PreparedReport prepare() const { return prepareReport(m_template, m_data); }

    // The modal preview, from which the operator prints and exports, titled with the name of
    // what it shows ("采购入库单 CJ...").
    void preview(QWidget* parent = nullptr, const QString& title = {}) const;
    // The print dialog, then the printer; false when cancelled or failed.
    bool print(QWidget* parent, Prompt& prompt) const;
    // Straight to the default printer, without a dialog.
    bool printDirect(Prompt& prompt) const;
    // On a printer the operator chose already (chooseReportPrinter), on the template's page.
    bool printOn(QPrinter& printer, Prompt& prompt) const;

private:
    ReportTemplate m_template;
    ReportData m_data;
    QString m_path;
    QString m_error;
};
