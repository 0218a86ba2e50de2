/*
 * Loads a report template, prepares it with the bound data, and hands the prepared report to the
 * preview dialog or to the printing functions. Each output call prepares the report again, so data
 * and variables set before that call are used.
 */
#include "platform/widgets/report/Report.h"

#include "platform/Prompt.h"
#include "platform/widgets/report/ReportExport.h"
#include "platform/widgets/report/ReportPreview.h"
#include "platform/widgets/report/ReportXml.h"

#include <QPrinter>

bool Report::load(const QString& name) {
    return loadFile(reportTemplatePath(name));
}

bool Report::loadFile(const QString& path) {
    // The path is stored and the error cleared before reading. The result is read into a local
    // copy, so a failed load keeps the previous template.
    m_path = path;
    m_error.clear();
    ReportTemplate t;
    if (!readReportTemplate(path, t, m_error))
        return false;
    m_template = t;
    return true;
}

void Report::preview(QWidget* parent, const QString& title) const {
    ReportPreview dialog(prepare(), parent, title);
    dialog.exec();
}

bool Report::print(QWidget* parent, Prompt& prompt) const {
    return printReportWithDialog(prepare(), parent, prompt);
}

bool Report::printDirect(Prompt& prompt) const {
    return printReportDirect(prepare(), prompt);
}

bool Report::printOn(QPrinter& printer, Prompt& prompt) const {
    const PreparedReport r = prepare();
    // The chosen printer is given the template's own page layout before printing. A failure is
    // shown through prompt and returns false.
    printer.setPageLayout(reportPageLayout(r.page));
    QString error;
    if (printReport(r, printer, error))
        return true;
    prompt.warn(error);
    return false;
}
