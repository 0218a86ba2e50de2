// jxc_generate_set <folder>: writes the large account set of the ledger benchmarks into
// <folder>/data and a summary into <folder>/set.txt.

#include "LedgerSet.h"

#include "dataaccess/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(folder + QStringLiteral("/data"));
    QElapsedTimer timer;
    timer.start();
    try {
        const LedgerSetInfo info = generateLedgerSet(folder, LedgerSetShape{});
        QFile summary(folder + QStringLiteral("/set.txt"));
        if (summary.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream(&summary) << "first " << info.firstDay << "\nlast " << info.lastDay
                                  << "\nledger " << info.ledgerRows << "\nreceipts "
                                  << info.purchases << "\nsales " << info.sales << "\n";
        }
        std::printf("Generated %lld ledger rows (%lld receipts, %lld sales, %s to %s) in %.1f s\n",
                    static_cast<long long>(info.ledgerRows), static_cast<long long>(info.purchases),
                    static_cast<long long>(info.sales), qPrintable(info.firstDay),
                    qPrintable(info.lastDay), timer.elapsed() / 1000.0);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
