#pragma once

#include <QHash>
#include <QWidget>

class QHeaderView;

// The footer row of a DataGrid: one cell under each shown column, lined up with the
// column header as it scrolls and as columns move or change width.
class FooterBar : public QWidget {
    Q_OBJECT
public:
    FooterBar(QHeaderView* header, QWidget* parent = nullptr);

    // Texts and alignments by logical section of the header.
    void setCells(const QHash<int, QString>& texts, const QHash<int, Qt::Alignment>& alignments);
    QString text(int logical) const { return m_texts.value(logical); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHeaderView* m_header;
    QHash<int, QString> m_texts;
    QHash<int, Qt::Alignment> m_alignments;
};
