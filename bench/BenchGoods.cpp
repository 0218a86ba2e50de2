/*
 * Hands out goods numbers per warehouse for benchmark documents, from decks that load and shuffle
 * lazily. A process-wide set of "warehouse|goods" pairs records every pair any deal has handed
 * out; every GoodsDealer shares it. deal() first tries dealFresh(), which looks for a warehouse
 * with enough goods never taken there. Failing that, it takes a uniformly random warehouse and
 * fills the shortfall with goods taken before. The two free functions read the warehouse and goods
 * lists that feed the dealer.
 */
#include "BenchGoods.h"

#include "dataaccess/DataAccess.h"

#include <QSet>
#include <QSqlRecord>
#include <algorithm>

namespace {

// The goods and warehouses any deal of the process took ("warehouse|goods").
QSet<QString>& taken() {
    // One static set for the whole process, so a pair taken by one dealer counts as taken for
    // every other dealer too.
    static QSet<QString> pairs;
    return pairs;
}

QString pairKey(const QString& warehouse, const QString& goods) {
    return warehouse + QLatin1Char('|') + goods;
}

} // namespace

GoodsDealer::GoodsDealer(QStringList warehouses, Eligible eligible, unsigned seed)
    : m_eligible(std::move(eligible)), m_rng(seed) {
    for (QString& w : warehouses)
        m_decks.push_back({std::move(w), {}, false});
}

// The eligible callback runs once per warehouse, on first use, and the shuffle draws from m_rng.
// With the same seed, the same sequence of calls therefore yields the same goods.
GoodsDealer::Deck& GoodsDealer::deck(int i) {
    Deck& d = m_decks.at(size_t(i));
    if (!d.loaded) {
        d.goods = m_eligible(d.warehouse);
        std::shuffle(d.goods.begin(), d.goods.end(), m_rng);
        d.loaded = true;
    }
    return d;
}

int GoodsDealer::untouched(const Deck& d) const {
    return int(std::count_if(d.goods.begin(), d.goods.end(), [&d](const QString& g) {
        return !taken().contains(pairKey(d.warehouse, g));
    }));
}

QStringList GoodsDealer::take(Deck& d, int lines, bool freshOnly) {
    QStringList hand;
    for (const QString& g : d.goods)
        if (hand.size() < lines && !taken().contains(pairKey(d.warehouse, g)))
            hand << g;
    if (hand.size() < lines) {
        if (freshOnly || d.goods.size() < lines)
            return {};
        // The warehouse's goods all went to earlier documents: some of them again.
        QStringList again;
        for (const QString& g : d.goods)
            if (!hand.contains(g))
                again << g;
        std::shuffle(again.begin(), again.end(), m_rng);
        hand += again.mid(0, lines - hand.size());
    }
    // Every goods number handed out is recorded, including repeats, so later deals avoid it.
    for (const QString& g : hand)
        taken().insert(pairKey(d.warehouse, g));
    return hand;
}

GoodsDealer::Hand GoodsDealer::deal(int lines) {
    if (std::optional<Hand> fresh = dealFresh(lines))
        return *fresh;
    // The warehouse is chosen uniformly, not by how many untouched goods it has left.
    const int i = std::uniform_int_distribution<int>(0, int(m_decks.size()) - 1)(m_rng);
    Deck& d = deck(i);
    return {d.warehouse, take(d, lines, false)};
}

std::optional<GoodsDealer::Hand> GoodsDealer::dealFresh(int lines) {
    std::vector<int> open;
    // Checking every warehouse loads every deck, so each eligible query runs here on the first
    // call.
    for (int i = 0; i < int(m_decks.size()); ++i)
        if (untouched(deck(i)) >= lines)
            open.push_back(i);
    if (open.empty())
        return std::nullopt;
    Deck& d = deck(open.at(std::uniform_int_distribution<size_t>(0, open.size() - 1)(m_rng)));
    // Every warehouse in open has at least lines untouched goods, so this fresh-only take fills
    // the whole hand.
    return Hand{d.warehouse, take(d, lines, true)};
}

QStringList benchWarehouses() {
    QStringList out;
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select ck_sn from jxc_ckxx order by ck_sn")))
        out << r.value(0).toString();
    return out;
}

QStringList benchGoodsList(const QString& sql, const QVariantList& binds) {
    QStringList out;
    for (const QSqlRecord& r : selectRecords(sql, binds))
        if (const QString g = r.value(0).toString(); g != u"00000000")
            out << g;
    return out;
}
