#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <random>
#include <vector>

// The goods of the benchmarks' documents, dealt as an operator's documents take them: spread
// over the whole set (an item's ledger rows lie together, so neighbouring goods numbers share
// pages) and different on every run, from a fixed seed so that two runs of the benchmarks take
// the same goods. A document of a warehouse takes goods of that warehouse that no earlier deal
// of the process took there, while there are enough; a cold-cache case takes only such goods,
// whose pages nothing of the process read before.
class GoodsDealer {
public:
    // The goods a document of `warehouse` may take (stock enough, no stocktake in the way...).
    using Eligible = std::function<QStringList(const QString& warehouse)>;

    // Deals over `warehouses`, a document's warehouse chosen at random among them.
    GoodsDealer(QStringList warehouses, Eligible eligible, unsigned seed);

    struct Hand {
        QString warehouse;
        QStringList goods;
    };
    // `lines` goods of one warehouse; goods dealt before in the process when the warehouse has
    // too few others left. Empty goods when the warehouse has fewer than `lines` at all.
    Hand deal(int lines);
    // `lines` goods of one warehouse that no deal of the process took there before, or nothing
    // when no warehouse has that many left.
    std::optional<Hand> dealFresh(int lines);

private:
    struct Deck {
        QString warehouse;
        QStringList goods; // in a random order
        bool loaded = false;
    };
    Deck& deck(int i);
    int untouched(const Deck& d) const;
    QStringList take(Deck& d, int lines, bool freshOnly);

    std::vector<Deck> m_decks;
    Eligible m_eligible;
    std::mt19937 m_rng;
};

// The warehouses of the open set, in the order of their numbers.
QStringList benchWarehouses();

// The goods numbers a select answers (its first column), the discount item left out.
QStringList benchGoodsList(const QString& sql, const QVariantList& binds = {});
