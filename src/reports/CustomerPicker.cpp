/*
 * A panel that lies over its window and lists a shared data-module query, named by its
 * PickerSource, in a grid. The steps go in this order: setSource, then open (which runs the
 * source's statement and binds the grid), then showFiltered (which reopens only when needed and
 * applies a quick-search filter), then placeUnder to position it. takeCurrent, reached through 确定
 * or a double-click, reads the number and name columns of the focused row and emits picked.
 */
#include "reports/CustomerPicker.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/MasterListFrame.h"
#include "masterdata/shared/MasterListSearch.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// This default statement lists the customers with kh_forbid=0, each joined to its jxc_khtype row
// for kt_name, in id order.
QString customerPickerSql() {
    return QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b where "
                          "a.kt_sn=b.kt_sn and a.kh_forbid=0 order by a.id");
}

CustomerPicker::CustomerPicker(const QList<GridColumn>& columns, const QString& okCaption,
                               const QString& cancelCaption, bool withAllBox, QWidget* parent)
    : QWidget(parent), cxGrid(new DataGrid(this)),
      btnOK(namedButton(this, QStringLiteral("btnPickOK"), okCaption)),
      btnCancel(namedButton(this, QStringLiteral("btnPickCancel"), cancelCaption)) {
    setObjectName(QStringLiteral("RzPanel_Kh"));
    // A framed panel that covers what lies under it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#RzPanel_Kh { background: palette(window); border: 1px solid #7f9db9; }"));
    cxGrid->setObjectName(QStringLiteral("cxGridKh"));
    cxGrid->setColumns(columns);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // chkAll is created only on request; otherwise it stays nullptr, so callers must test it
    // before use.
    if (withAllBox) {
        chkAll = new QCheckBox(QStringLiteral("查询全部客户"), this);
        chkAll->setObjectName(QStringLiteral("chkAll"));
        layout->addWidget(chkAll);
    }
    layout->addWidget(cxGrid, 1);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    for (QPushButton* b : {btnOK, btnCancel})
        b->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { takeCurrent(); }));
    connect(cxGrid, &DataGrid::rowDoubleClicked, this, commandSlot([this] { takeCurrent(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

// The query is looked up by name on every call, so after setSource every method works on the new
// source's query.
DmQuery& CustomerPicker::list() const {
    return F_DataModule->query(m_source.query);
}

void CustomerPicker::setSource(const PickerSource& source) {
    // Setting a source runs nothing; it takes effect at the next open.
    m_source = source;
}

void CustomerPicker::open() {
    // An empty statement in the source falls back to the default customer list.
    openQuery(list(), m_source.sql.isEmpty() ? customerPickerSql() : m_source.sql);
    showModel(*cxGrid, &list());
}

void CustomerPicker::close() {
    list().close();
}

void CustomerPicker::showFiltered(const QString& text) {
    // The query is reopened when it is closed or when the grid shows another model, since the grid
    // must show this source's rows before filtering.
    if (!list().isOpen() || cxGrid->model() != &list())
        open();
    cxGrid->setFilter(quickSearchFilter(m_source.searched, text.trimmed()));
    ensureCurrentRow(*cxGrid);
    show();
    raise();
}

bool CustomerPicker::takeCurrent() {
    // With no row focused, the panel stays open and nothing is emitted.
    if (cxGrid->currentRow() < 0)
        return false;
    const QString sn = variantText(cxGrid->currentValue(m_source.snField));
    const QString name = variantText(cxGrid->currentValue(m_source.nameField));
    hide();
    emit picked(sn, name);
    return true;
}

void CustomerPicker::placeUnder(const QLineEdit& field) {
    const QWidget* window = parentWidget();
    // Without a parent window there is nothing to lay the panel over, so its geometry is left as
    // it was.
    if (!window)
        return;
    const QPoint at = field.mapTo(window, QPoint(0, field.height() + 2));
    // Example: an 800×500 window with a 22-high field at (40,30) gives at=(40,54) and width 560. x
    // stays 40, and the height is max(120, min(320, 438)), which is 320. In a 300-wide window the
    // width becomes 284 and x is forced to 8.
    const int width = qMin(560, window->width() - 16);
    const int x = qBound(8, at.x(), qMax(8, window->width() - width - 8));
    setGeometry(x, at.y(), width, qMax(120, qMin(320, window->height() - at.y() - 8)));
}
