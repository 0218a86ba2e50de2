/*
 * Gives party-and-period query windows their shared filter row and behaviour: two date fields, a
 * party field with a popup picker, a key field and a search button. A subclass calls filterRow to
 * build the row, resetFilter to restore the defaults, fillPeriodFilter to read the choices into a
 * PeriodFilter, and printList to preview its grid. The search button, Enter in the key field and
 * F2 all call btnSearchClick through the command guard. The picker is repositioned on resize and
 * closed when the dialog ends.
 */
#include "accounts/PartyPeriodWindow.h"

#include "engine/QueryPeriod.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

QString dayText(const DateEdit& date) {
    return date.date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

PartyPeriodWindow::PartyPeriodWindow(const PartySide& side, const QString& name,
                                     const QString& caption, QWidget* parent)
    : QDialog(parent), tdate1(dateField(this, QStringLiteral("tdate1"))),
      tdate2(dateField(this, QStringLiteral("tdate2"))),
      tkey(namedEdit(this, QStringLiteral("tkey"))),
      btnSearch(namedButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"))),
      m_side(side) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
}

// Only this sets tkh, btnParty and RzPanel_Party, so it must run before resetFilter, placePicker,
// keyPressEvent or done use them.
QHBoxLayout* PartyPeriodWindow::filterRow(const QString& partyLabel) {
    const auto search = commandSlot([this] { btnSearchClick(); });
    btnDate = periodMenuButton(this, tdate1, tdate2, search);
    const PartyField party = partyField(this, m_side, search);
    tkh = party.edit;
    btnParty = party.button;
    RzPanel_Party = party.picker;
    refuseSqlCharacters(tkey);
    connect(btnSearch, &QPushButton::clicked, this, search);
    connect(tkey, &QLineEdit::returnPressed, this, search);
    return periodFilterRow(this, tdate1, tdate2, btnDate, partyLabel, tkh, btnParty, tkey,
                           btnSearch);
}

// Example: today 2024-05-17 sets 2024-05-01 to 2024-05-17. With keepKey true the search text
// stays.
void PartyPeriodWindow::resetFilter(bool keepKey) {
    chosenParty(m_side).clear();
    RzPanel_Party->hide();
    tdate1->setDate(firstOfMonth(Clock::today()));
    tdate2->setDate(Clock::today());
    tkh->clear();
    if (!keepKey)
        tkey->clear();
    RzPanel_Party->open();
    placePicker();
}

void PartyPeriodWindow::fillPeriodFilter(PeriodFilter& filter) const {
    filter.from = dayText(*tdate1);
    filter.to = dayText(*tdate2);
    filter.party = chosenParty(m_side);
    // The typed text is recorded apart from the chosen party, since text can be typed without a
    // party being picked.
    filter.partyGiven = !tkh->text().trimmed().isEmpty();
    filter.key = tkey->text();
}

QString PartyPeriodWindow::periodFrom() const {
    return dayText(*tdate1);
}

void PartyPeriodWindow::printList(DataGrid& grid, const QString& name) {
    // An empty grid opens no preview.
    if (grid.rowCount() == 0)
        return;
    previewReport(this, name, [&](ReportData& report) {
        report.setDataset(name, ReportTable::fromModel(*grid.shownModel()));
        report.setVariable(QStringLiteral("date1"), dayText(*tdate1));
        report.setVariable(QStringLiteral("date2"), dayText(*tdate2));
    });
}

void PartyPeriodWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void PartyPeriodWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placePicker();
}

void PartyPeriodWindow::placePicker() {
    ::placePicker(*RzPanel_Party, *tkh, *this);
}

void PartyPeriodWindow::keyPressEvent(QKeyEvent* event) {
    // F2 is taken before the picker sees the key, so it searches even while the picker is open.
    if (event->key() == Qt::Key_F2) {
        runCommand([this] { btnSearchClick(); });
        return;
    }
    // Keys the picker consumes stop here and never reach the dialog's defaults such as Esc.
    if (pickerKey(*RzPanel_Party, *event))
        return;
    QDialog::keyPressEvent(event);
}

void PartyPeriodWindow::done(int result) {
    RzPanel_Party->close();
    QDialog::done(result);
}
