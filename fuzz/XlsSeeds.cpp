// Writes seed workbooks for the .xls fuzz target into the folder given (default: corpus):
// every cell record in BIFF8, small (in the mini stream) and large (in ordinary sectors), with
// the shared strings going on in CONTINUE records, and a BIFF5 workbook with GBK text.
#include "BiffWriter.h"

#include <QDir>

int main(int argc, char** argv) {
    const QDir folder(QString::fromLocal8Bit(argc > 1 ? argv[1] : "corpus"));
    folder.mkpath(QStringLiteral("."));

    biff::Workbook book;
    book.formats = biff::sampleFormats();
    book.xfs = biff::sampleXfs();
    book.strings = {biff::SharedString(QStringLiteral("编号")),
                    biff::SharedString(QString(40, QChar(u'货'))),
                    biff::SharedString(QStringLiteral("Name"))};
    book.strings[2].runs = 2;
    book.maxRecord = 40;
    book.sheets = {{QStringLiteral("明细"), biff::everyCellRecord(8) + biff::labelSst(8, 0, 1)},
                   {QStringLiteral("图表"), {}, 2, 0x0020}};
    biff::writeFile(folder.filePath(QStringLiteral("biff8-small.xls")),
                    biff::compoundFile({{QStringLiteral("Workbook"), book.stream()}}));
    book.extraGlobals = biff::record(0x005C, QByteArray(4200, ' '));
    biff::writeFile(folder.filePath(QStringLiteral("biff8-large.xls")),
                    biff::compoundFile({{QStringLiteral("WORKBOOK"), book.stream()}}));

    biff::Workbook old;
    old.version = 5;
    old.codePage = 936;
    old.formats = {{164, QStringLiteral("yyyy\"年\"m\"月\"")}};
    old.xfs = {0, 164};
    old.sheets = {{QStringLiteral("商品表"), biff::everyCellRecord(5)}};
    biff::writeFile(folder.filePath(QStringLiteral("biff5.xls")),
                    biff::compoundFile({{QStringLiteral("Book"), old.stream()}}));
    return 0;
}
