// jxc_generate_set <folder> [--rows=N] [--hot-goods-rows=N]: writes the large account set of
// the ledger benchmarks into <folder>/data and a summary into <folder>/set.txt. --rows sets
// the number of stock-ledger rows (1,000,000 by default); --hot-goods-rows gives that many of
// them to one goods item in the main warehouse.

#include "LedgerSet.h"

#include "dataaccess/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

// Parses the arguments, generates the set, writes set.txt and prints a summary line; exits 2 on
// bad usage, 1 on a database error, 0 otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LedgerSetShape shape;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        bool ok = true;
        // mid(7) and mid(17) skip the option prefixes; a value that does not parse as an integer
        // clears ok.
        if (arg.startsWith(QLatin1String("--rows=")))
            shape.ledgerRows = arg.mid(7).toInt(&ok);
        else if (arg.startsWith(QLatin1String("--hot-goods-rows=")))
            shape.hotGoodsRows = arg.mid(17).toInt(&ok);
        else if (arg.startsWith(QLatin1String("--")) || !folder.isEmpty())
            ok = false;
        else
            folder = QDir(arg).absolutePath();
        // Checked after each argument against the current values: --rows=100 --hot-goods-rows=200
        // fails, since 200 > 100; clearing the folder turns every error into the usage message.
        if (!ok || shape.ledgerRows <= 0 || shape.hotGoodsRows < 0 ||
            shape.hotGoodsRows > shape.ledgerRows) {
            folder.clear();
            break;
        }
    }
    // Also reached when no folder was given at all.
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: %s <folder> [--rows=N] [--hot-goods-rows=N]\n", argv[0]);
        return 2;
    }
    QDir().mkpath(folder + QStringLiteral("/data"));
    QElapsedTimer timer;
    timer.start();
    try {
        const LedgerSetInfo info = generateLedgerSet(folder, shape);
        QFile summary(folder + QStringLiteral("/set.txt"));
        // If set.txt cannot be opened, no summary file is written and the run still counts as a
        // success.
        if (summary.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream(&summary) << "first " << info.firstDay << "\nlast " << info.lastDay
                                  << "\nledger " << info.ledgerRows << "\nreceipts "
                                  << info.purchases << "\nsales " << info.sales
                                  << "\nstock documents " << info.stockDocuments << "\n";
        }
        // Elapsed milliseconds over 1000 give seconds: 83400 ms prints as 83.4 s.
        std::printf("Generated %lld ledger rows (%lld receipts, %lld sales, %lld transfers, "
                    "requisitions, losses and stocktakes, %s to %s) in %.1f s\n",
                    static_cast<long long>(info.ledgerRows), static_cast<long long>(info.purchases),
                    static_cast<long long>(info.sales), static_cast<long long>(info.stockDocuments),
                    qPrintable(info.firstDay), qPrintable(info.lastDay), timer.elapsed() / 1000.0);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
