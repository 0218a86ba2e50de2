#pragma once

#include "accounts/AccountKinds.h"
#include "masterdata/shared/PeriodFields.h"

#include <QDate>
#include <QWidget>
#include <functional>

class DataGrid;
class DateEdit;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// Window parts the registration windows and the ledger reports share.

// The party picker over the side's list (Q_Khxx / Q_Ghsxx): a panel laid over the window's
// list with the parties' number, name, contact, telephone and address, 确定(F5) and 退出(Esc).
// Typing in the party field filters it to the parties whose name or short code (suppliers:
// also number) holds the text.
class PartyPicker : public QWidget {
    Q_OBJECT
public:
    PartyPicker(const PartySide& side, QWidget* parent);

    // Opens the list of the enabled parties.
    void open();
    void close();
    // Shows the panel over the rest of the window, filtered by the text ('' for all).
    void showFiltered(const QString& text);
    // 确定(F5): hands the focused party on and hides the panel. False when none is listed.
    bool takeCurrent();

    DataGrid* cxGrid;
    QPushButton* btnOK;
    QPushButton* btnCancel;

signals:
    void picked(const QString& sn, const QString& name);

private:
    const PartySide& m_side;
};

// The hand-off of the report windows: the party field with its picker button, the picker
// panel and the chosen party (curCustomerSn / curSupplierSn of the side).
struct PartyField {
    QLineEdit* edit = nullptr;
    QToolButton* button = nullptr;
    PartyPicker* picker = nullptr;
};
// Builds the party field, its "..." button and the picker, wired: typing shows the filtered
// panel, the button the whole list, a choice fills the field, stores the party's number in
// the side's hand-off global and runs `picked`. F5 and Esc of the window take the focused
// party or hide the panel while it shows; placing the panel is left to the window.
PartyField partyField(QWidget* window, const PartySide& side, std::function<void()> picked);

// Lays the picker over the window under the party field.
void placePicker(PartyPicker& picker, const QLineEdit& field, const QWidget& window);
// The window's keys while the picker shows: F5 takes the focused party, Esc hides the panel.
// True when the key was the picker's.
bool pickerKey(PartyPicker& picker, const QKeyEvent& event);

// The filter row of the lists and reports: 查询日期 from 至 to with the date menu, the party
// field with its button, 单据号/备注 and 查询(F2).
class QHBoxLayout;
QHBoxLayout* periodFilterRow(QWidget* window, DateEdit* from, DateEdit* to, QToolButton* dateMenu,
                             const QString& partyLabel, QLineEdit* party, QToolButton* partyButton,
                             QLineEdit* key, QPushButton* search);

// A button of a window's tool row.
QPushButton* barButton(QWidget* parent, const char* name, const char* caption);

// The side's hand-off global: curCustomerSn or curSupplierSn.
QString& chosenParty(const PartySide& side);

// Opens report/<name> with the data the caller binds; tells a missing template.
class ReportData;
void previewReport(QWidget* parent, const QString& name,
                   const std::function<void(ReportData&)>& bind);

// The print-style chooser of the administration (选择打印单据样式) for a print kind ("spxs",
// "cgjh"); installed by the program at start-up. Without it the templates stay as loaded.
std::function<void(const QString& kind)>& printStyleChooser();
