/*
 * Builds the party picker panel and the pieces the registration and ledger windows share. The
 * picker reads the side's picker query from F_DataModule, opening it lazily on the first
 * showFiltered, and filters it by the typed text. On 确定, F5, Enter or a double click it emits
 * picked with the party's number and name. partyField wires a line edit and a "..." button to a
 * picker and stores the choice in curCustomerSn or curSupplierSn through chosenParty before
 * running the caller's callback. The window itself must place the panel with placePicker and
 * forward its keys to pickerKey.
 */
#include "accounts/AccountWidgets.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "engine/Globals.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterListSearch.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

PartyPicker::PartyPicker(const PartySide& side, QWidget* parent)
    : QWidget(parent), cxGrid(new DataGrid(this)),
      btnOK(namedButton(this, QStringLiteral("btnPickOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnPickCancel"), QStringLiteral("退出(Esc)"))),
      m_side(side) {
    // The object-name selector keeps the border on the panel itself and off its child widgets.
    setObjectName(QStringLiteral("RzPanel_Party"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#RzPanel_Party { border: 1px solid #7f9db9; }"));
    cxGrid->setObjectName(QStringLiteral("cxGridParty"));
    cxGrid->setColumns(
        {listColumn(side.key, QStringLiteral("编号"), 70),
         listColumn(side.name, side.word + QStringLiteral("名称"), 180),
         listColumn(side.kType + QStringLiteral("_lxr"), QStringLiteral("联系人"), 70),
         listColumn(side.kType + QStringLiteral("_tele"), QStringLiteral("联系电话"), 100),
         listColumn(side.kType + QStringLiteral("_address"), QStringLiteral("联系地址"), 160)});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxGrid, 1);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { takeCurrent(); }));
    connect(cxGrid, &DataGrid::rowDoubleClicked, this, commandSlot([this] { takeCurrent(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
    // The panel starts hidden and appears only through showFiltered.
    hide();
}

void PartyPicker::open() {
    // Only enabled parties (forbid column 0) are listed, in id order.
    openQuery(
        F_DataModule->query(m_side.pickerQuery),
        QStringLiteral("select * from %1 where %2=0 order by id").arg(m_side.table, m_side.forbid));
    showModel(*cxGrid, &F_DataModule->query(m_side.pickerQuery));
}

void PartyPicker::close() {
    F_DataModule->query(m_side.pickerQuery).close();
}

void PartyPicker::showFiltered(const QString& text) {
    // The list is opened only when closed, so later calls filter the rows already read; close()
    // makes the next show read them again.
    if (!F_DataModule->query(m_side.pickerQuery).isOpen())
        open();
    cxGrid->setFilter(quickSearchFilter(m_side.matches, text.trimmed()));
    ensureCurrentRow(*cxGrid);
    // Raised so the panel stays above the window's other children it is laid over.
    show();
    raise();
}

bool PartyPicker::takeCurrent() {
    // No current row (-1) happens on an empty or fully filtered list.
    if (cxGrid->currentRow() < 0)
        return false;
    const QString sn = variantText(cxGrid->currentValue(m_side.key));
    const QString name = variantText(cxGrid->currentValue(m_side.name));
    // Hidden before the signal, so the handlers find the panel already closed.
    hide();
    emit picked(sn, name);
    return true;
}

void placePicker(PartyPicker& picker, const QLineEdit& field, const QWidget& window) {
    // Two pixels below the field, in the window's coordinates. Example: a 22-pixel field at (100,
    // 40) in an 800×600 window gives (100, 64), width min(640, 692) = 640 and height min(320, 528)
    // = 320. In a 500-wide window the width would be 392 but is raised to 420.
    const QPoint at = field.mapTo(&window, QPoint(0, field.height() + 2));
    picker.setGeometry(qMax(8, at.x()), at.y(), qMax(420, qMin(640, window.width() - at.x() - 8)),
                       qMin(320, window.height() - at.y() - 8));
}

bool pickerKey(PartyPicker& picker, const QKeyEvent& event) {
    // A hidden picker claims no key, so the window handles F5 and Esc itself.
    if (!picker.isVisible())
        return false;
    if (event.key() == Qt::Key_F5) {
        runCommand([&picker] { picker.takeCurrent(); });
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        picker.hide();
        return true;
    }
    return false;
}

QHBoxLayout* periodFilterRow(QWidget* window, DateEdit* from, DateEdit* to, QToolButton* dateMenu,
                             const QString& partyLabel, QLineEdit* party, QToolButton* partyButton,
                             QLineEdit* key, QPushButton* search) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询日期"), window));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), window));
    row->addWidget(to);
    row->addWidget(dateMenu);
    row->addSpacing(8);
    row->addWidget(new QLabel(partyLabel, window));
    row->addWidget(party);
    row->addWidget(partyButton);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("单据号/备注"), window));
    row->addWidget(key);
    row->addWidget(search);
    row->addStretch();
    return row;
}

QPushButton* barButton(QWidget* parent, const char* name, const char* caption) {
    QPushButton* b = namedButton(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
    b->setMinimumWidth(72);
    return b;
}

QString& chosenParty(const PartySide& side) {
    // Any kType other than "kh" maps to the supplier global.
    return side.kType == u"kh" ? curCustomerSn : curSupplierSn;
}

PartyField partyField(QWidget* window, const PartySide& side, std::function<void()> picked) {
    PartyField f;
    f.edit =
        namedEdit(window, side.kType == u"kh" ? QStringLiteral("tkh") : QStringLiteral("tghs"));
    f.edit->setMinimumWidth(150);
    f.button = new QToolButton(window);
    f.button->setObjectName(QStringLiteral("btnParty"));
    f.button->setText(QStringLiteral("..."));
    f.picker = new PartyPicker(side, window);
    PartyPicker* picker = f.picker;
    QLineEdit* edit = f.edit;
    // Every key released in the field shows the panel filtered by the text.
    QObject::connect(edit, &QLineEdit::textEdited, picker,
                     commandSlot([picker](const QString& text) { picker->showFiltered(text); }));
    QObject::connect(f.button, &QToolButton::clicked, picker,
                     commandSlot([picker] { picker->showFiltered({}); }));
    // side is captured by reference and must outlive the window; the static sides from
    // customerSide and supplierSide do.
    QObject::connect(picker, &PartyPicker::picked, window,
                     commandSlot([edit, &side, picked](const QString& sn, const QString& name) {
                         edit->setText(name);
                         chosenParty(side) = sn;
                         picked();
                     }));
    // Enter takes the focused party only while the panel shows; otherwise it does nothing here.
    QObject::connect(edit, &QLineEdit::returnPressed, picker, commandSlot([picker] {
                         if (picker->isVisible())
                             picker->takeCurrent();
                     }));
    return f;
}

void previewReport(QWidget* parent, const QString& name,
                   const std::function<void(ReportData&)>& bind) {
    Report report;
    // A template that fails to load is reported with the report's own error text, and bind is
    // never called.
    if (!report.load(name)) {
        appPrompt().warn(report.errorText());
        return;
    }
    bind(report.data());
    report.preview(parent);
}

std::function<void(const QString& kind)>& printStyleChooser() {
    // Empty until the program assigns it; callers must test it before calling, because calling an
    // empty std::function throws std::bad_function_call.
    static std::function<void(const QString&)> chooser;
    return chooser;
}
