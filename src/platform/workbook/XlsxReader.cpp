/*
 * Reads an .xlsx workbook from a zip package. It follows the root relationships to the workbook
 * part (falling back to xl/workbook.xml) and reads the sheet list and the 1904 date flag there.
 * The workbook's own relationships then give the shared strings, the styles and each sheet's part.
 * Shared strings and cell formats are read first, because cells refer to them by index; every
 * SheetReader then uses them to stream one worksheet into a SheetCells. All texts count against
 * one ReadBudget, and each part opened is capped at partBytes once inflated.
 */
#include "platform/workbook/XlsxReader.h"

#include "platform/workbook/ExcelDates.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/XmlScanner.h"
#include "platform/workbook/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QHash>

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Cell formats a styles part may give.
constexpr int maxCellFormats = 1 << 20;

// The type is matched by its ending only; the target is already resolved against the folder of the
// part that named it.
struct Relationship {
    QString type;
    QString target; // part name inside the zip, without a leading '/'
};

struct SheetEntry {
    QString name;
    // Key into the workbook part's relationships, where the sheet's part is looked up.
    QString relId;
};

// Gives every reader a fresh, size-capped stream of a part and access to the shared budget.
class Package {
public:
    Package(QIODevice& device, ReadBudget& budget) : m_zip(device), m_budget(budget) {}

    ReadBudget& budget() const { return m_budget; }

    // Runs parse over the part's XML; false when the package has no such part.
    template <typename Parse> bool read(const QString& part, Parse&& parse) {
        // Null when the zip holds no such part; the inflated size is limited to partBytes.
        const std::unique_ptr<ByteSource> stream = m_zip.open(part, m_budget.limits().partBytes);
        if (!stream)
            return false;
        XmlScanner xml(*stream, part);
        // The stream dies when read returns, so parse must finish all its work on xml before then.
        parse(xml);
        return true;
    }

private:
    ZipArchive m_zip;
    ReadBudget& m_budget;
};

// Characters the XML cannot hold are written as _xHHHH_.
QString unescapeText(const QString& text) {
    // Most texts hold no escape and are returned as they are, with no copy.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape takes seven characters: '_', 'x', four hex digits and '_'. For "a_x000D_b",
        // the characters at 1 to 7 become U+000D; i moves on 6, and the loop's ++i adds one more.
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() &&
            text.at(i + 1) == QLatin1Char('x') && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            // With non-hex digits, as in "_x00zz_", the '_' is copied as it stands and the scan
            // goes on from the next character.
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

QString textOf(QByteArrayView utf8) {
    return unescapeText(QString::fromUtf8(utf8.data(), utf8.size()));
}

// Whether UTF-8 text may hold a character written as _xHHHH_.
bool mayBeEscaped(QByteArrayView utf8) {
    // A cheap test on the raw bytes before any decoding. It can match text with no real escape
    // ("_xyz"), which textOf then returns unchanged.
    return utf8.indexOf(QByteArrayView("_x")) >= 0;
}

void setText(SheetCells& cells, int row, int column, QByteArrayView utf8,
             CellKind kind = CellKind::Text) {
    // Only texts that may hold an escape are decoded here; the others go to SheetCells as raw
    // UTF-8.
    if (mayBeEscaped(utf8))
        cells.setText(row, column, textOf(utf8), kind);
    else
        cells.setUtf8Text(row, column, utf8, kind);
}

// Strips only ASCII space, tab, LF and CR from both ends.
QByteArrayView trimmed(QByteArrayView bytes) {
    while (!bytes.isEmpty() && (bytes.front() == ' ' || bytes.front() == '\t' ||
                                bytes.front() == '\n' || bytes.front() == '\r'))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\t' ||
                                bytes.back() == '\n' || bytes.back() == '\r'))
        bytes.chop(1);
    return bytes;
}

template <typename Number> bool parseNumber(QByteArrayView bytes, Number& value) {
    bytes = trimmed(bytes);
    // std::from_chars takes no leading '+', so one is dropped here; "+5" parses as 5.
    if (!bytes.isEmpty() && bytes.front() == '+')
        bytes = bytes.sliced(1);
    if (bytes.isEmpty())
        return false;
    const char* end = bytes.data() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.data(), end, value);
    // The whole trimmed text must parse: "12abc" and "" give false.
    return ec == std::errc() && ptr == end;
}

// Text of an element that may hold rich-text runs (a shared string, an inline string): its
// <t> elements, leaving out the phonetic guides (<rPh>). Reads to the element's end.
void richText(XmlScanner& xml, std::string& out) {
    // Concatenates the bytes of every <t> in order. For <si><r><t>Ab</t></r><r><t>c</t></r></si>,
    // out is "Abc". The <t> inside an <rPh> never gets there, because the whole <rPh> is skipped.
    out.clear();
    const int depth = xml.depth();
    while (xml.nextInside(depth)) {
        if (xml.is("t")) {
            const QByteArrayView text = xml.elementBytes();
            out.append(text.data(), size_t(text.size()));
        } else if (xml.is("rPh")) {
            xml.skipElement();
        }
    }
}

// With folder "xl", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and "../media/a.png"
// gives "media/a.png". A leading '/' makes the target start from the package root.
QString resolveTarget(const QString& sourceFolder, QString target) {
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(sourceFolder.isEmpty() ? target
                                                  : sourceFolder + QLatin1Char('/') + target);
}

QHash<QString, Relationship> readRelationships(Package& package, const QString& part) {
    // For "xl/workbook.xml" the relationships part is "xl/_rels/workbook.xml.rels"; for the empty
    // name (the package root) it is "_rels/.rels". When that part is missing, the hash comes back
    // empty.
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) +
                             QStringLiteral("_rels/") + part.mid(slash + 1) +
                             QStringLiteral(".rels");
    QHash<QString, Relationship> rels;
    package.read(relsPart, [&](XmlScanner& xml) {
        for (auto token = xml.next(); token != XmlScanner::Token::Done; token = xml.next()) {
            // External targets are not inside the zip, so they are dropped.
            if (token != XmlScanner::Token::Start || !xml.is("Relationship") ||
                xml.attributeText("TargetMode")
                        .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
                continue;
            Relationship r{xml.attributeText("Type"),
                           resolveTarget(folder, xml.attributeText("Target"))};
            const QString id = xml.attributeText("Id");
            package.budget().takeText(id.size() + r.type.size() + r.target.size());
            // A repeated Id replaces the earlier entry.
            rels.insert(id, r);
        }
    });
    return rels;
}

// Returns the first relationship whose type ends with typeEnd, in the hash's unspecified order, or
// empty text when none does.
QString findByType(const QHash<QString, Relationship>& rels, QStringView typeEnd) {
    for (const Relationship& r : rels)
        if (r.type.endsWith(typeEnd))
            return r.target;
    return {};
}

void readSharedStrings(Package& package, const QString& part, SharedStrings& strings) {
    if (part.isEmpty())
        return;
    std::string utf8;
    package.read(part, [&](XmlScanner& xml) {
        for (auto token = xml.next(); token != XmlScanner::Token::Done; token = xml.next()) {
            // Strings are appended in document order, so an <si>'s position is the index that
            // t="s" cells give; an <si> with no <t> still takes its index as an empty text.
            if (token == XmlScanner::Token::Start && xml.is("si")) {
                richText(xml, utf8);
                const QByteArrayView text(utf8.data(), qsizetype(utf8.size()));
                if (mayBeEscaped(text))
                    strings.append(textOf(text));
                else
                    strings.appendUtf8(text);
            }
        }
    });
}

// For each cell format (the s attribute of a cell): how it shows a number.
std::vector<NumberFormatKind> readCellFormats(Package& package, const QString& part) {
    // Only the xf elements inside cellXfs count, since a cell's s attribute indexes that list.
    // numFmt codes are gathered wherever they occur. A format id with no numFmt reaches
    // numberFormatKind with an empty code.
    std::vector<NumberFormatKind> kinds;
    if (part.isEmpty())
        return kinds;
    QHash<int, QString> codes;
    std::vector<int> xfFormats;
    package.read(part, [&](XmlScanner& xml) {
        bool inCellXfs = false;
        for (auto token = xml.next(); token != XmlScanner::Token::Done; token = xml.next()) {
            if (token == XmlScanner::Token::End) {
                if (xml.is("cellXfs"))
                    inCellXfs = false;
                continue;
            }
            if (xml.is("numFmt")) {
                const QString code = xml.attributeText("formatCode");
                package.budget().takeText(code.size());
                // A numFmtId that is no number is stored under id 0.
                codes.insert(xml.attributeText("numFmtId").toInt(), code);
            } else if (xml.is("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.is("xf") && xfFormats.size() < size_t(maxCellFormats)) {
                int id = 0;
                // A missing or bad numFmtId leaves id at 0.
                parseNumber(xml.attribute("numFmtId"), id);
                xfFormats.push_back(id);
            }
        }
    });
    kinds.reserve(xfFormats.size());
    for (int id : xfFormats)
        kinds.push_back(numberFormatKind(id, codes.value(id)));
    return kinds;
}

// "AB12" -> row 11, column 27; false when the text is no cell reference.
bool parseCellRef(QByteArrayView ref, int& row, int& column) {
    // Letters count in base 26 with A = 1. "AB" is 1*26 + 2 = 28, so column 27; the digits "12"
    // give row 11. Letters may be lower case.
    qsizetype i = 0;
    qint64 col = 0;
    for (; i < ref.size(); ++i) {
        char c = ref.at(i);
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        col = col * 26 + (c - 'A' + 1);
        // Checked at each letter, so a long run of letters stops before col can overflow.
        if (col > SheetCells::maxColumns)
            return false;
    }
    int r = 0;
    // False with no letters ("12"), no row digits ("AB"), or a row of 0 or above maxRows. On
    // false, row and column are left as they were.
    if (i == 0 || !parseNumber(ref.sliced(i), r) || r < 1 || r > SheetCells::maxRows)
        return false;
    row = r - 1;
    column = int(col) - 1;
    return true;
}

// The serial number of a date and time written out ("2024-01-31T12:00:00").
std::optional<double> isoSerial(const QString& text, bool date1904) {
    const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    const QDate date = when.date();
    // 1899-12-30 is serial 0 in the 1900 system. "1900-01-01" is 2 days after it, less the 1 day
    // below, which gives serial 1. "1900-03-01" gives 61 with no correction. "2024-01-31T12:00:00"
    // adds 0.5 for the time.
    qint64 days = date1904 ? QDate(1904, 1, 1).daysTo(date) : QDate(1899, 12, 30).daysTo(date);
    if (!date1904 && date < QDate(1900, 3, 1)) // before the 29 February 1900 Excel counts
        days -= 1;
    return double(days) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

enum class CellType { Number, Shared, Inline, Boolean, Error, Formula, Iso };

// A missing t, "n" or any unknown value reads as a number.
CellType cellType(QByteArrayView t) {
    if (t == "s")
        return CellType::Shared;
    if (t == "inlineStr")
        return CellType::Inline;
    if (t == "b")
        return CellType::Boolean;
    if (t == "e")
        return CellType::Error;
    if (t == "str")
        return CellType::Formula;
    if (t == "d")
        return CellType::Iso;
    return CellType::Number;
}

// m_row and m_column carry the position from cell to cell, so rows and cells without an r
// attribute take the next place.
class SheetReader {
public:
    SheetReader(SheetCells& cells, const SharedStrings& strings,
                const std::vector<NumberFormatKind>& formats, bool date1904)
        : m_cells(cells), m_strings(strings), m_formats(formats), m_date1904(date1904) {}

    void read(XmlScanner& xml) {
        bool inData = false;
        // Rows and cells count only between <sheetData> and its end.
        for (auto token = xml.next(); token != XmlScanner::Token::Done; token = xml.next()) {
            if (token == XmlScanner::Token::End) {
                if (xml.is("sheetData"))
                    inData = false;
                continue;
            }
            if (xml.is("sheetData")) {
                inData = true;
            } else if (!inData) {
                continue;
            } else if (xml.is("row")) {
                const QByteArrayView r = xml.attribute("r");
                int number = 0;
                if (!r.isNull() &&
                    (!parseNumber(r, number) || number < 1 || number > SheetCells::maxRows))
                    xml.fail(QStringLiteral("bad row number %1").arg(QString::fromUtf8(r)));
                // A row with no r follows the previous row, and the first such row is row 0 (from
                // -1). The column resets so that a cell with no r starts at column 0.
                m_row = r.isNull() ? m_row + 1 : number - 1;
                m_column = -1;
            } else if (xml.is("c")) {
                readCell(xml);
            }
        }
    }

private:
    void readCell(XmlScanner& xml) {
        const QByteArrayView ref = xml.attribute("r");
        if (ref.isNull()) {
            // A cell with no r before any row lands in row 0.
            m_row = qMax(m_row, 0);
            ++m_column;
        } else if (!parseCellRef(ref, m_row, m_column)) {
            xml.fail(QStringLiteral("bad cell reference %1").arg(QString::fromUtf8(ref)));
        }
        const CellType type = cellType(xml.attribute("t"));
        int style = -1;
        // A missing or bad s gives -1, which store reads as a plain number format.
        if (!parseNumber(xml.attribute("s"), style))
            style = -1;
        m_value.clear();
        m_inline.clear();
        const int depth = xml.depth();
        while (xml.nextInside(depth)) {
            if (xml.is("v")) {
                const QByteArrayView v = xml.elementBytes();
                // When several <v> are present, the last one is kept.
                m_value.assign(v.data(), size_t(v.size()));
            } else if (xml.is("is")) {
                richText(xml, m_inline);
            } else {
                xml.skipElement(); // the formula and anything else
            }
        }
        store(type, style);
    }

    void store(CellType type, int style) {
        const QByteArrayView value(m_value.data(), qsizetype(m_value.size()));
        switch (type) {
        case CellType::Shared: {
            qint64 index = 0;
            // A shared cell with an empty value stores nothing; a value that is no index is passed
            // on as -1.
            if (trimmed(value).isEmpty())
                return;
            if (!parseNumber(value, index))
                index = -1;
            m_cells.setShared(m_row, m_column, m_strings, index);
            return;
        }
        case CellType::Inline:
            setText(m_cells, m_row, m_column,
                    QByteArrayView(m_inline.data(), qsizetype(m_inline.size())));
            return;
        case CellType::Boolean: {
            const QByteArrayView v = trimmed(value);
            // Only "1" and "true" read as true; any other non-empty value reads as false.
            if (!v.isEmpty())
                m_cells.setBoolean(m_row, m_column, v == "1" || v == "true");
            return;
        }
        case CellType::Error:
            setText(m_cells, m_row, m_column, value, CellKind::Error);
            return;
        case CellType::Formula:
            // t="str" is a formula's text result, stored as its text.
            setText(m_cells, m_row, m_column, value);
            return;
        case CellType::Iso: {
            const QString text = textOf(value);
            // A parsed ISO date becomes a serial number under a date format; text that does not
            // parse stays as text.
            if (const auto serial = isoSerial(text, m_date1904))
                m_cells.setNumber(m_row, m_column, *serial, NumberFormatKind::Date);
            else
                m_cells.setText(m_row, m_column, text);
            return;
        }
        case CellType::Number:
            break;
        }
        // A plain cell with no value, such as a styled empty cell, stores nothing.
        if (trimmed(value).isEmpty())
            return;
        double number = 0;
        // Non-numeric text and values from_chars reads as infinite or NaN are kept as text.
        if (!parseNumber(value, number) || !std::isfinite(number)) {
            setText(m_cells, m_row, m_column, value);
            return;
        }
        // A style outside the cellXfs list counts as a plain number.
        const NumberFormatKind format = style >= 0 && size_t(style) < m_formats.size()
                                            ? m_formats[size_t(style)]
                                            : NumberFormatKind::Number;
        m_cells.setNumber(m_row, m_column, number, format);
    }

    SheetCells& m_cells;
    const SharedStrings& m_strings;
    const std::vector<NumberFormatKind>& m_formats;
    bool m_date1904;
    int m_row = -1;
    int m_column = -1;
    std::string m_value;
    std::string m_inline;
};

} // namespace

Workbook readXlsx(QIODevice& device, const WorkbookLimits& limits) {
    ReadBudget budget(limits);
    Package package(device, budget);

    const QHash<QString, Relationship> rootRels = readRelationships(package, QString());
    // The officeDocument relationship is found by its type's ending, which lets any namespace
    // prefix match.
    QString workbookPart = findByType(rootRels, u"/officeDocument");
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");

    QList<SheetEntry> entries;
    bool date1904 = false;
    const bool hasWorkbook = package.read(workbookPart, [&](XmlScanner& xml) {
        for (auto token = xml.next(); token != XmlScanner::Token::Done; token = xml.next()) {
            if (token != XmlScanner::Token::Start)
                continue;
            if (xml.is("workbookPr")) {
                const QByteArrayView v = xml.attribute("date1904");
                date1904 = v == "1" || v == "true";
            } else if (xml.is("sheet")) {
                // The sheet count is checked before the append, which caps the list at maxSheets.
                if (entries.size() >= SheetCells::maxSheets)
                    xml.fail(QStringLiteral("more than %1 sheets").arg(SheetCells::maxSheets));
                entries.append({xml.attributeText("name"), xml.attributeText("id", true)});
                budget.takeText(entries.last().name.size() + entries.last().relId.size());
            }
        }
    });
    if (!hasWorkbook)
        throw WorkbookError::damaged(QStringLiteral("no workbook part"));

    const QHash<QString, Relationship> rels = readRelationships(package, workbookPart);
    // Shared strings and formats are read before any worksheet, because cells index into both.
    SharedStrings strings(budget);
    readSharedStrings(package, findByType(rels, u"/sharedStrings"), strings);
    const std::vector<NumberFormatKind> formats =
        readCellFormats(package, findByType(rels, u"/styles"));

    Workbook book;
    for (const SheetEntry& entry : entries) {
        const auto rel = rels.constFind(entry.relId);
        // A sheet naming a relationship that is not there makes the whole workbook damaged.
        if (rel == rels.constEnd())
            throw WorkbookError::damaged(QStringLiteral("sheet %1 has no part").arg(entry.name));
        // Non-worksheet sheets are left out, so the workbook's sheet positions can differ from the
        // order of the workbook part.
        if (!rel->type.endsWith(u"/worksheet"))
            continue; // chart sheets and the like hold no cells
        // Each sheet gets its own SheetCells, but all sheets draw on the same budget, so the
        // limits hold for the workbook as a whole.
        SheetCells cells(budget, date1904);
        SheetReader reader(cells, strings, formats, date1904);
        if (!package.read(rel->target, [&](XmlScanner& xml) { reader.read(xml); }))
            throw WorkbookError::damaged(
                QStringLiteral("worksheet part %1 missing").arg(rel->target));
        book.append(cells.toSheet(entry.name));
    }
    // A workbook whose sheets are all charts or the like is treated as damaged.
    if (book.isEmpty())
        throw WorkbookError::damaged(QStringLiteral("no worksheet"));
    return book;
}
