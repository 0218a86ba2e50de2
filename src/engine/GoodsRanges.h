#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// A range of goods numbers, for long work over the stock ledger done a range at a time, so that
// no statement runs long and the window is told between them.
struct GoodsRange {
    QString from, to; // from <= g_sn < to; '' : open at that end

    // The condition on the column (g_sn, or another holding goods numbers), its values appended
    // to `binds`.
    QString where(QVariantList& binds, const QString& column = QStringLiteral("g_sn")) const;
};

// Ranges of about `perRange` goods items of the goods table each, the first and the last open at
// their outer ends, so that together they hold every goods number (g_sn is never null).
QList<GoodsRange> goodsRanges(int perRange = 100);
