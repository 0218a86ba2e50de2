#pragma once

#include "accounts/AccountWidgets.h"

#include <QDialog>

class DataGrid;
class DateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the registration windows and the ledger reports share: the period with its date menu,
// the party field with its button and picker, the 单据号/备注 key and 查询(F2). The window is
// activated each time it is shown; F2 queries; F5 and Esc are the picker's while it shows; the
// picker lies under the party field as the window is resized, and its list closes with the
// window.
class PartyPeriodWindow : public QDialog {
    Q_OBJECT
public:
    virtual void FormActivate() = 0;
    virtual void btnSearchClick() = 0;

    DateEdit* tdate1;
    DateEdit* tdate2;
    QToolButton* btnDate = nullptr;
    QLineEdit* tkh = nullptr; // the party field
    QToolButton* btnParty = nullptr;
    PartyPicker* RzPanel_Party = nullptr;
    QLineEdit* tkey;
    QPushButton* btnSearch;

protected:
    // Makes the dates, the key and 查询(F2); the date menu and the party field come with
    // filterRow, after the window's own widgets, which keeps the order Tab walks.
    PartyPeriodWindow(const PartySide& side, const QString& name, const QString& caption,
                      QWidget* parent);

    // The date menu and the party field, wired to query, in the filter row with partyLabel
    // before the party field.
    QHBoxLayout* filterRow(const QString& partyLabel);
    // At activation: this month up to today, no party chosen, the picker hidden and its list
    // read again, and the key cleared unless keepKey.
    void resetFilter(bool keepKey);
    // The period, party and key as the statements take them.
    void fillPeriodFilter(PeriodFilter& filter) const;
    // The first day of the period, "yyyy-MM-dd".
    QString periodFrom() const;
    // Previews template name with the grid's rows as the dataset of that name and the period
    // as date1 and date2; nothing for an empty list.
    void printList(DataGrid& grid, const QString& name);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void placePicker();

    const PartySide& m_side;
};
