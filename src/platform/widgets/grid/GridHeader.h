#pragma once

#include <QHash>
#include <QHeaderView>
#include <QList>

class QLineEdit;

// The column header of a DataGrid: the column captions, with a strip of band captions
// above them in banded grids and a filter row of text boxes below them when shown.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);

    // Band caption per logical section; an empty map shows no band strip.
    void setBands(const QHash<int, QString>& bands);
    bool hasBands() const { return !m_bands.isEmpty(); }
    QString band(int logical) const { return m_bands.value(logical); }

    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return m_filterRow; }
    // The filter box of a logical section; nullptr while the filter row is hidden.
    QLineEdit* filterEditor(int logical) const;
    void setFilterText(int logical, const QString& text);

    // Lays the filter boxes out again after the sections moved or scrolled.
    void placeEditors();

    QSize sizeHint() const override;

signals:
    void filterEdited(int logical, const QString& text);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int bandHeight() const;
    int filterHeight() const;
    bool inBandStrip(const QMouseEvent* event) const;
    void syncEditors();
    void layoutChanged();

    QHash<int, QString> m_bands;
    bool m_filterRow = false;
    QList<QLineEdit*> m_editors; // by logical section
};
