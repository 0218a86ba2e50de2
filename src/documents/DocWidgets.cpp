/*
 * Helpers the document windows build their widgets with: named buttons, labels and number edits,
 * grid columns with footer summaries, and per-role formats and visibility of grid columns driven
 * by parameters and the price right. Two event filters are parented to the widget they serve, so
 * each lives as long as that widget. One lets a panel be dragged by its handles; the other resets
 * a splitter's lower pane height on every resize. The rest paint the drag handle's icon, restore a
 * grid's current row, fill the warehouse combo and reach the data module's queries.
 */
#include "documents/DocWidgets.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "documents/PendingDocs.h"
#include "engine/DisplayFormats.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

#include <iterator>

QToolButton* docToolButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    return b;
}

QLabel* docLabel(QWidget* parent, const QString& text, const QString& name) {
    return namedLabel(parent, name, text);
}

GridColumn textColumn(const QString& field, const QString& caption, int width) {
    return GridColumn(field, caption, width);
}

// Amount and quantity columns are built alike here; their number formats come later from
// applyColumnRoles.
GridColumn amountColumn(const QString& field, const QString& caption, int width, bool footerSum) {
    GridColumn c(field, caption, width);
    if (footerSum)
        c.withFooter(SummaryKind::Sum);
    return c;
}

GridColumn qtyColumn(const QString& field, const QString& caption, int width, bool footerSum) {
    GridColumn c(field, caption, width);
    if (footerSum)
        c.withFooter(SummaryKind::Sum);
    return c;
}

GridColumn countColumn(const QString& field, const QString& caption, int width,
                       const QString& label) {
    GridColumn c(field, caption, width);
    c.withFooter(SummaryKind::Count, label);
    return c;
}

GridColumn footerLabelColumn(const QString& field, const QString& caption, int width,
                             const QString& label) {
    GridColumn c(field, caption, width);
    c.withFooter(SummaryKind::Text, label);
    return c;
}

// The column is taken by value, so the caller's copy keeps its footer.
GridColumn countedColumn(GridColumn column) {
    column.withFooter(SummaryKind::Count);
    return column;
}

void applyColumnRoles(DataGrid& grid, const ColumnRoles& roles, bool canSeePrices) {
    // The grid rewrites its columns as they change: walk a copy.
    const QList<GridColumn> columns = grid.columns();
    // Rates and discounted amounts show only when the operator may see prices and paraDiscount is
    // on.
    const bool discounts = canSeePrices && toBool(paraDiscount);
    for (const GridColumn& c : columns) {
        // Each column takes the first role it matches in this order, with names compared
        // case-insensitively; a field listed under both rates and amounts is formatted as a rate.
        if (roles.rates.contains(c.field, Qt::CaseInsensitive)) {
            grid.setColumnFormat(c.field, QStringLiteral("0.0000"));
            grid.setColumnVisible(c.field, discounts);
        } else if (roles.discounted.contains(c.field, Qt::CaseInsensitive)) {
            setAmountColumnFormat(grid, c.field);
            grid.setColumnVisible(c.field, discounts);
        } else if (roles.amounts.contains(c.field, Qt::CaseInsensitive)) {
            setAmountColumnFormat(grid, c.field);
            setAmountSummaryFormat(grid, c.field);
            grid.setColumnVisible(c.field, canSeePrices);
        } else if (roles.quantities.contains(c.field, Qt::CaseInsensitive)) {
            setQtyColumnFormat(grid, c.field);
            setQtySummaryFormat(grid, c.field);
        } else if (roles.colours.contains(c.field, Qt::CaseInsensitive)) {
            // Colours and notes show unless their parameter is set off; unset counts as on.
            grid.setColumnVisible(c.field, toBool(paraColour, WhenEmpty::On));
        } else if (roles.notes.contains(c.field, Qt::CaseInsensitive)) {
            grid.setColumnVisible(c.field, toBool(paraShowGoodsNote, WhenEmpty::On));
        }
    }
}

// Only the decimals of the amount format are applied, and the edit starts at 0.
NumberEdit* amountEdit(QWidget* parent, const QString& name) {
    NumberEdit* e = namedNumberEdit(parent, name);
    NumberEditFormat f;
    setAmountEditFormat(f);
    e->setDecimals(f.decimals);
    e->setValue(0);
    return e;
}

namespace {

// Moves a panel inside its parent while the left button is held on one of its handles, keeping the
// cursor's offset from the panel's top-left corner taken at the press.
class PanelDrag : public QObject {
public:
    PanelDrag(QWidget* panel, std::function<void()> moved)
        : QObject(panel), m_panel(panel), m_moved(std::move(moved)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* parent = m_panel->parentWidget();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton || !parent)
                break;
            // Example: a press at parent point (100,50) with the panel at (80,40) gives a grab of
            // (20,10); a move to (150,90) then places the panel at (130,80).
            m_grab = parent->mapFromGlobal(e->globalPosition().toPoint()) - m_panel->pos();
            m_dragging = true;
            // Press, move and release of a drag are consumed here, so the handles never see them;
            // other buttons fall through to the default handling.
            return true;
        }
        case QEvent::MouseMove: {
            if (!m_dragging)
                break;
            const auto* e = static_cast<QMouseEvent*>(event);
            const QPoint to = parent->mapFromGlobal(e->globalPosition().toPoint()) - m_grab;
            // The panel is kept fully inside the parent: with a parent 500 wide and a panel 200
            // wide, x stays within 0..300; a panel wider than its parent is pinned at 0 by the
            // qMax.
            m_panel->move(qBound(0, to.x(), qMax(0, parent->width() - m_panel->width())),
                          qBound(0, to.y(), qMax(0, parent->height() - m_panel->height())));
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!m_dragging)
                break;
            m_dragging = false;
            // The callback fires once per drag, on release, not on every move.
            if (m_moved)
                m_moved();
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_panel;
    std::function<void()> m_moved;
    QPoint m_grab;
    bool m_dragging = false;
};

} // namespace

void dragPanelBy(QWidget* panel, std::initializer_list<QWidget*> handles,
                 std::function<void()> moved) {
    // One filter serves all the handles and is parented to the panel, so it is deleted with the
    // panel.
    auto* drag = new PanelDrag(panel, std::move(moved));
    for (QWidget* handle : handles) {
        handle->installEventFilter(drag);
        handle->setCursor(Qt::SizeAllCursor);
    }
}

// Paints an 18×18 icon. For a barcode, the even entries of widths are bars and the odd ones gaps,
// starting at x=1: bars at x 1, 4, 7, 11 and 13, ending at 15. Otherwise it paints a grid of
// 2-pixel dots, 4 rows (y 3, 7, 11, 15) by 3 columns (x 5, 9, 13).
QLabel* panelImage(QWidget* panel, const QString& name, bool barcode) {
    QPixmap image(18, 18);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    if (barcode) {
        const int widths[] = {2, 1, 1, 2, 1, 3, 1, 1, 2};
        int x = 1;
        for (int i = 0; i < int(std::size(widths)) && x < 17; ++i) {
            if (i % 2 == 0)
                p.drawRect(x, 2, widths[i], 14);
            x += widths[i];
        }
    } else {
        for (int y = 3; y < 16; y += 4)
            for (int x = 5; x < 14; x += 4)
                p.drawRect(x, y, 2, 2);
    }
    // The painter is ended before the pixmap is handed to the label.
    p.end();
    auto* label = new QLabel(panel);
    label->setObjectName(name);
    label->setPixmap(image);
    label->setToolTip(QStringLiteral("按住鼠标可以拖动条码输入面板"));
    return label;
}

void focusFirstRow(DataGrid& grid) {
    const int current = grid.currentRow();
    if (current >= 0) {
        // A filter may have taken the row's highlight and left the focus on it.
        if (grid.selectedRows().isEmpty())
            grid.setCurrentRow(current);
    } else if (grid.shownModel()->rowCount() > 0) {
        grid.setCurrentRow(grid.sourceRow(0));
    }
}

DmQuery& dmQuery(const QString& name) {
    return F_DataModule->query(name);
}

namespace {

class DetailHeightKeeper : public QObject {
public:
    DetailHeightKeeper(QSplitter* split, const QWidget* window)
        : QObject(split), m_split(split), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Acts only on the splitter's own resizes and only while it holds exactly two panes.
        if (watched == m_split && event->type() == QEvent::Resize && m_split->count() == 2) {
            const int total = m_split->height() - m_split->handleWidth();
            // The lower pane is capped so the upper keeps at least 40 pixels. Example: a splitter
            // 200 high with a 5-pixel handle has total 195, so a wanted height of 245 is cut to
            // 155, giving sizes {40,155}.
            const int detail =
                qMin(lowerPanelHeight(m_window->height(), 245, 0), qMax(0, total - 40));
            m_split->setSizes({total - detail, detail});
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSplitter* m_split;
    const QWidget* m_window;
};

} // namespace

void keepDetailPanelHeight(QSplitter* split, const QWidget* window) {
    split->installEventFilter(new DetailHeightKeeper(split, window));
}

void fillOperatorWarehouses(QComboBox& combo, const QString& allItemText) {
    // With warehouses bound to operators, only those whose ck_asn contains operatorSn anywhere
    // (like '%sn%') are listed, and allItemText is not used; otherwise every warehouse is listed
    // along with allItemText.
    if (warehousesBound())
        fillKeyedComboWhere(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                            QStringLiteral("ck_sn"), QStringLiteral("id"),
                            QStringLiteral("where ck_asn like ?"), QString(),
                            {QStringLiteral("%") + operatorSn + QStringLiteral("%")});
    else
        fillKeyedCombo(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                       QStringLiteral("ck_sn"), QStringLiteral("id"), allItemText);
}
