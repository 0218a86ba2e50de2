#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <optional>

class DmQuery;
class MasterListFrame;
class MasterSearchDialog;
struct MasterListSpec;
struct SearchDialogSpec;

// A master-list window (suppliers, customers, employees, warehouses, quotes, code lists): the
// list frame fills the dialog and shows one shared query of the data module. The frame's
// commands reach command(), a double click on a row runs the command given for it, showing the
// window activates it, and closing it closes the query.
class MasterListWindow : public QDialog {
    Q_OBJECT
public:
    virtual void FormActivate() = 0;
    virtual void command(const QString& name) = 0;

    MasterListFrame* frame;

protected:
    MasterListWindow(const MasterListSpec& desc, const QString& queryName,
                     const QString& rowCommand, QWidget* parent);

    DmQuery& query() const;
    // Opens the query on the statement and shows it.
    void openList(const QString& sql, const QVariantList& binds = {});
    // The toggle item of the popup menu shows the flag of the focused row.
    void toggleShowsFlag(const QString& flagField);
    // Runs the advanced search dialog, made at its first use; the criteria when accepted.
    std::optional<QStringList> askCriteria(const SearchDialogSpec& desc);
    // True when a criterion of the advanced search is given.
    static bool anyCriterion(const QStringList& criteria);

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString m_queryName;
    QString m_toggleItem;
    QPointer<MasterSearchDialog> m_search;
};
