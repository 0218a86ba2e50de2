/*
 * Builds the party pick list from a PartyPanelSpec and turns user actions into signals. Typing in
 * the search field filters the grid and shows the panel. OK or a double click emits chosen with
 * the focused party's number and name. A ticked check box emits markerChosen, and the edit buttons
 * emit addRequested or modifyRequested. The panel starts hidden and hides itself whenever a choice
 * is made or the exit button is pressed.
 */
#include "documents/PartyPanel.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DmQuery.h"
#include "documents/DocWidgets.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/MasterListSearch.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PartyPanel::PartyPanel(const PartyPanelSpec& desc, QWidget* parent)
    : QFrame(parent), grid(new DataGrid(this)),
      btnOK(namedButton(this, desc.okName, QStringLiteral("确定(F5)"))),
      btnExit(namedButton(this, desc.exitName, QStringLiteral("退出(Esc)"))), m_spec(desc) {
    setObjectName(desc.name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    grid->setObjectName(desc.gridName);
    grid->setColumns(desc.columns);
    grid->setFooterVisible(true);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // An empty search caption means there is no search field, and tkey stays null.
    if (!desc.searchCaption.isEmpty()) {
        tkey = new QLineEdit(this);
        tkey->setObjectName(QStringLiteral("tkey"));
        refuseSqlCharacters(tkey);
        top->addWidget(new QLabel(desc.searchCaption, this));
        top->addWidget(tkey, 1);
        connect(tkey, &QLineEdit::textChanged, this,
                commandSlot([this](const QString& t) { filter(t); }));
    }
    if (desc.checkBoxes) {
        chkAll = new QCheckBox(desc.allCaption, this);
        chkAll->setObjectName(QStringLiteral("chkGhsAll"));
        chkCurrent = new QCheckBox(desc.currentCaption, this);
        chkCurrent->setObjectName(QStringLiteral("chkGhsCurr"));
        top->addWidget(chkAll);
        top->addWidget(chkCurrent);
        top->addStretch();
        // Each box behaves as a one-shot button: ticking it unticks it again, hides the panel and
        // emits its marker. Unticking does nothing.
        const auto mark = [this](QCheckBox* box, const QString& marker) {
            connect(box, &QCheckBox::clicked, this, commandSlot([this, box, marker](bool on) {
                        if (!on)
                            return;
                        box->setChecked(false);
                        hide();
                        emit markerChosen(marker);
                    }));
        };
        mark(chkAll, desc.allMarker);
        mark(chkCurrent, desc.currentMarker);
    }
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    if (desc.editButtons) {
        // An edit panel whose add caption is empty gets only the modify button.
        if (!desc.addCaption.isEmpty()) {
            btnAdd = namedButton(this, QStringLiteral("btnGhsAdd"), desc.addCaption);
            buttons->addWidget(btnAdd);
            connect(btnAdd, &QPushButton::clicked, this, &PartyPanel::addRequested);
        }
        btnModi = namedButton(this, QStringLiteral("btnGhsModi"), desc.modiCaption);
        buttons->addWidget(btnModi);
        connect(btnModi, &QPushButton::clicked, this, commandSlot([this] {
                    // Modify is requested only while a party is focused.
                    if (!currentSn().isEmpty())
                        emit modifyRequested();
                }));
    }
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &PartyPanel::take));
    connect(grid, &DataGrid::rowDoubleClicked, this, commandSlot([this](int) { take(); }));
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    // The panel is created hidden; filter or showAll shows it.
    hide();
}

void PartyPanel::setQuery(DmQuery* query) {
    // The model is reassigned only when a different query is given.
    if (grid->model() != query)
        grid->setModel(query);
}

void PartyPanel::filter(const QString& text) {
    // Both check boxes are cleared before the list is filtered.
    if (chkAll)
        chkAll->setChecked(false);
    if (chkCurrent)
        chkCurrent->setChecked(false);
    // The trimmed text goes to quickSearchFilter over the spec's search fields. An empty text
    // gives the whole list, which showAll relies on.
    grid->setFilter(quickSearchFilter(m_spec.searchFields, text.trimmed()));
    show();
    raise();
    // When no row is focused, the first visible row is focused so that OK has something to take.
    // sourceRow maps visible row 0 to its underlying row.
    if (grid->currentRow() < 0 && grid->rowCount() > 0)
        grid->setCurrentRow(grid->sourceRow(0));
}

void PartyPanel::showAll() {
    filter(QString());
}

QString PartyPanel::currentSn() const {
    // Having no focused row reads as empty, and take and modify treat that as nothing chosen.
    return grid->currentRow() < 0 ? QString() : variantText(grid->currentValue(m_spec.snField));
}

QString PartyPanel::currentName() const {
    return grid->currentRow() < 0 ? QString() : variantText(grid->currentValue(m_spec.nameField));
}

void PartyPanel::take() {
    const QString sn = currentSn();
    // With nothing focused, the panel just hides and emits nothing.
    if (sn.isEmpty()) {
        hide();
        return;
    }
    // The name is read before the panel hides, and the signal goes out only after it is hidden.
    const QString name = currentName();
    hide();
    emit chosen(sn, name);
}
