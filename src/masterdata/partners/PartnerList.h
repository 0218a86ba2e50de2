#pragma once

#include "masterdata/partners/OpeningBalance.h"
#include "masterdata/shared/MasterListWindow.h"

#include <QPointer>
#include <QStringList>
#include <functional>

// The list windows of suppliers (TF_Ghsgl, "供货商信息") and customers (TF_Khgl, "客户信息"):
// a master list over the shared query Q_Ghsxx / Q_Khxx with the quick and advanced searches,
// the record dialogs, delete, the disable toggle, the short-code editor, print, export, the
// import wizard and (customers) the quote window.
class TF_PartnerList : public MasterListWindow {
    Q_OBJECT
public:
    TF_PartnerList(PartyKind kind, QWidget* parent);

    // Opens the import wizard of the partner kind; set by the window that builds it.
    static std::function<void(PartyKind, QWidget*)>& importOpener();

    void FormActivate() override;
    void searchKeys();
    void filterData();
    void command(const QString& name) override;

    // The advanced criteria, as the search dialog left them: name, contact, telephone, address,
    // type (customers: level) and region.
    QStringList criteria;

private:
    QString statement() const;
    void reopen();
    QString currentSn() const;
    qint64 currentId() const;
    void addRecord();
    void modifyRecord();
    void deleteRecord();
    void advancedSearch();
    void toggleForbid();
    void editShortCode();
    void showQuotes();

    PartyKind m_kind;
    QString m_p; // column prefix
};

class TF_Ghsgl : public TF_PartnerList {
    Q_OBJECT
public:
    explicit TF_Ghsgl(QWidget* parent = nullptr) : TF_PartnerList(PartyKind::Supplier, parent) {}
};

class TF_Khgl : public TF_PartnerList {
    Q_OBJECT
public:
    explicit TF_Khgl(QWidget* parent = nullptr) : TF_PartnerList(PartyKind::Customer, parent) {}
};

extern QPointer<TF_Ghsgl> F_Ghsgl;
extern QPointer<TF_Khgl> F_Khgl;
