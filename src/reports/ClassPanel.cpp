/*
 * A panel that lies over its window and picks a goods class for a read-only field. A mouse press
 * on the field reaches the panel through an event filter, which places the panel just under the
 * field and shows it. 确定 or a double-click in the tree copies the current class's name into the
 * field, hides the panel and emits chosen. 退出 only hides it. The report reads its class later
 * through currentSn.
 */
#include "reports/ClassPanel.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/classes/ClassTreeView.h"
#include "platform/widgets/DialogKit.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClassPanel::ClassPanel(QLineEdit* field, QWidget* window)
    : QWidget(window), tree(new ClassTreeView(this)),
      btnOK(namedButton(this, QStringLiteral("btnClassOK"), QStringLiteral("确定"))),
      btnCancel(namedButton(this, QStringLiteral("btnClassCancel"), QStringLiteral("退出"))),
      m_field(field) {
    setObjectName(QStringLiteral("RzPanel_Class"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#RzPanel_Class { background: palette(window); border: 1px solid #7f9db9; }"));
    tree->setObjectName(QStringLiteral("cxDBTreeList1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tree, 1);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    // With autoDefault off, these buttons never become the dialog's default button, so Enter
    // pressed elsewhere in the window cannot press them.
    for (QPushButton* b : {btnOK, btnCancel})
        b->setAutoDefault(false);
    field->setReadOnly(true);
    // The panel filters the field's events, so a click on the read-only field opens the class tree
    // instead of a text cursor.
    field->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { take(); }));
    connect(tree, &ClassTreeView::classDoubleClicked, this, commandSlot([this] { take(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void ClassPanel::reset() {
    m_field->clear();
    hide();
    tree->reload();
    // The first leaf is selected before the root so that the tree is left showing its leaves with
    // the root current. currentSn then answers empty, meaning every class.
    tree->selectFirstLeaf();
    tree->selectRoot();
}

QString ClassPanel::currentSn() const {
    return tree->hasCurrent() ? tree->currentClass().sn : QString();
}

void ClassPanel::showPanel() {
    const QWidget* window = parentWidget();
    // Worked example: a 600×400 window with a 20-high field at (100,50) gives at=(100,72) and
    // width 260. x stays 100, because it is bounded by 8 and by 600−260−8=332. Height is max(160,
    // min(340, 400−72−8=320)), which is 320.
    const QPoint at = m_field->mapTo(window, QPoint(0, m_field->height() + 2));
    const int width = qMin(260, window->width() - 16);
    const int x = qBound(8, at.x(), qMax(8, window->width() - width - 8));
    setGeometry(x, at.y(), width, qMax(160, qMin(340, window->height() - at.y() - 8)));
    show();
    raise();
    // Focus moves to the tree so the keyboard moves through the classes at once.
    tree->setFocus();
}

bool ClassPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::MouseButtonPress)
        showPanel();
    // The base filter lets the press go on to the field, so it is observed rather than swallowed.
    return QWidget::eventFilter(watched, event);
}

void ClassPanel::take() {
    // With no current class nothing changes: the field keeps its text, the panel stays open and
    // chosen is not emitted.
    if (!tree->hasCurrent())
        return;
    // The name is written before chosen is emitted, so handlers of chosen already read the new
    // text.
    m_field->setText(tree->currentClass().name);
    hide();
    emit chosen();
}
