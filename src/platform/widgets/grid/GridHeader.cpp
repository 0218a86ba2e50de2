/*
 * A horizontal header view that adds a band strip above the column captions when any band caption
 * is non-empty, and a filter row below them when that row is switched on. paintSection draws the
 * ordinary captions in the space between the two strips, paintEvent draws each band caption across
 * its adjacent sections, and each logical section gets one QLineEdit in the filter row.
 * syncEditors creates or deletes editors to match the section count, and placeEditors moves them
 * on resize, on section moves and on geometry changes. When a strip appears or disappears,
 * layoutChanged makes the table lay itself out again, and clicks in the band strip are swallowed.
 */
#include "platform/widgets/grid/GridHeader.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    // Section and geometry changes move the editors; a change in section count creates or deletes
    // them.
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::placeEditors);
    connect(this, &QHeaderView::sectionMoved, this, &GridHeader::placeEditors);
    connect(this, &QHeaderView::sectionCountChanged, this, &GridHeader::syncEditors);
    connect(this, &QHeaderView::geometriesChanged, this, &GridHeader::placeEditors);
}

int GridHeader::bandHeight() const {
    // Font height plus 8 pixels, so a 16-pixel font gives a 24-pixel strip.
    return m_bands.isEmpty() ? 0 : fontMetrics().height() + 8;
}

int GridHeader::filterHeight() const {
    return m_filterRow ? fontMetrics().height() + 10 : 0;
}

QSize GridHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.rheight() += bandHeight() + filterHeight();
    return size;
}

void GridHeader::layoutChanged() {
    updateGeometry();
    emit geometriesChanged(); // the table view lays its header and viewport out again
    viewport()->update();
    placeEditors();
}

void GridHeader::setBands(const QHash<int, QString>& bands) {
    // A map whose captions are all empty counts as no bands, so no strip is shown.
    bool any = false;
    for (const QString& band : bands)
        any = any || !band.isEmpty();
    const bool had = !m_bands.isEmpty();
    m_bands = any ? bands : QHash<int, QString>();
    // The header height only changes when the strip appears or disappears; otherwise a repaint is
    // enough.
    if (had != any)
        layoutChanged();
    else
        viewport()->update();
}

void GridHeader::setFilterRowVisible(bool visible) {
    if (m_filterRow == visible)
        return;
    m_filterRow = visible;
    // syncEditors creates or deletes the editors first; layoutChanged then changes the header
    // height and places them.
    syncEditors();
    layoutChanged();
}

QLineEdit* GridHeader::filterEditor(int logical) const {
    return m_filterRow && logical >= 0 && logical < m_editors.size() ? m_editors[logical] : nullptr;
}

void GridHeader::setFilterText(int logical, const QString& text) {
    if (QLineEdit* editor = filterEditor(logical)) {
        // Blocking signals keeps a text set in code from coming back through filterEdited.
        const QSignalBlocker block(editor);
        editor->setText(text);
    }
}

void GridHeader::syncEditors() {
    // Editors are indexed by logical section, so hiding the row deletes them all; each new editor
    // captures its own logical index for filterEdited.
    const int wanted = m_filterRow ? count() : 0;
    while (m_editors.size() > wanted)
        delete m_editors.takeLast();
    while (m_editors.size() < wanted) {
        const int logical = int(m_editors.size());
        auto* editor = new QLineEdit(viewport());
        editor->setFrame(false);
        editor->setPlaceholderText(QStringLiteral("…"));
        connect(editor, &QLineEdit::textChanged, this,
                [this, logical](const QString& text) { emit filterEdited(logical, text); });
        m_editors.append(editor);
    }
    placeEditors();
}

void GridHeader::placeEditors() {
    const int h = filterHeight();
    for (int logical = 0; logical < m_editors.size(); ++logical) {
        QLineEdit* editor = m_editors[logical];
        // Hidden or zero-width sections hide their editor rather than giving it an empty or
        // negative size.
        if (isSectionHidden(logical) || sectionSize(logical) <= 0) {
            editor->hide();
            continue;
        }
        // Each editor fills the bottom filterHeight pixels of its section, inset by 1 pixel on
        // every side.
        editor->setGeometry(sectionViewportPosition(logical) + 1, height() - h + 1,
                            sectionSize(logical) - 2, h - 2);
        editor->show();
    }
}

void GridHeader::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    placeEditors();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    QRect captionRect = rect;
    // The caption is drawn only between the band strip and the filter row.
    captionRect.setTop(rect.top() + bandHeight());
    captionRect.setBottom(rect.bottom() - filterHeight());
    QHeaderView::paintSection(painter, captionRect, logical);
}

void GridHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (m_bands.isEmpty())
        return;
    QPainter painter(viewport());
    const int h = bandHeight();
    // Neighbouring shown sections of one band share one caption.
    int visual = 0;
    while (visual < count()) {
        const int first = logicalIndex(visual);
        if (isSectionHidden(first)) {
            ++visual;
            continue;
        }
        // Hidden sections inside a group are skipped without ending it, and sections with no entry
        // share an empty caption, so neighbouring unbanded sections get one blank band cell.
        const QString caption = m_bands.value(first);
        int width = sectionSize(first);
        int next = visual + 1;
        for (; next < count(); ++next) {
            const int logical = logicalIndex(next);
            if (isSectionHidden(logical))
                continue;
            if (m_bands.value(logical) != caption)
                break;
            width += sectionSize(logical);
        }
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(sectionViewportPosition(first), 0, width, h);
        option.text = caption;
        option.textAlignment = Qt::AlignCenter;
        option.section = first;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        visual = next;
    }
}

bool GridHeader::inBandStrip(const QMouseEvent* event) const {
    // bandHeight is 0 when there are no bands, so this is then never true.
    return event->position().y() < bandHeight();
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    // Accepting the event stops the base class from starting a sort, move or resize from the band
    // strip.
    if (inBandStrip(event))
        return event->accept();
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) {
    // This applies only while no button is held, so a drag that started below the strip carries on
    // across it.
    if (inBandStrip(event) && event->buttons() == Qt::NoButton) {
        unsetCursor();
        return event->accept();
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    if (inBandStrip(event))
        return event->accept();
    QHeaderView::mouseDoubleClickEvent(event);
}
