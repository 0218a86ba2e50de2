#pragma once

#include "platform/report/ReportDesignContext.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

// One button of the report designer window: its group, caption and template file.
struct BbsjTemplate {
    QString group;
    QString caption;
    QString file; // "spxs4.fr3": the template report/spxs4.xml
};

// The 97 templates in their seven groups, in button order.
const QList<BbsjTemplate>& bbsjTemplates();

// What the designer offers for a template: its variables and the fields of the print dataset
// "frxDBDataset1", as the windows that print it bind them. Templates whose windows are not
// here yet offer the dataset without fields. Windows that add templates extend this table.
ReportDesignContext reportDesignContext(const QString& templateName);

// 报表设计: one button per report template; each opens the template in the designer.
class TF_Bbsj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Bbsj(QWidget* parent = nullptr);

    // Where the templates are: programDir()/report unless set (tests use their own folder).
    void setReportFolder(const QString& folder) { m_reportFolder = folder; }
    QString templatePath(const QString& file) const;

    // A button's click: the designer, modally, on the template's file. A missing file opens
    // as an empty template that saving creates there.
    void openTemplate(const QString& file);

private:
    QString m_reportFolder;
};

extern QPointer<TF_Bbsj> F_Bbsj;
