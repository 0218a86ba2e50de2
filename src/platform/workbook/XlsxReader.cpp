#include "platform/workbook/XlsxReader.h"

#include "platform/workbook/ExcelDates.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace {

struct Relationship {
    QString type;
    QString target; // part name inside the zip, without a leading '/'
};

struct SheetEntry {
    QString name;
    QString relId;
};

class Package {
public:
    explicit Package(const QByteArray& data) : m_zip(data) {}

    // Runs parse over the part's XML; false when the package has no such part.
    template <typename Parse> bool read(const QString& part, Parse&& parse) {
        const std::optional<QByteArray> bytes = m_zip.read(part);
        if (!bytes)
            return false;
        QXmlStreamReader xml(*bytes);
        parse(xml);
        if (xml.hasError())
            throw WorkbookError::damaged(QStringLiteral("%1: %2 at line %3")
                                             .arg(part, xml.errorString())
                                             .arg(xml.lineNumber()));
        return true;
    }

private:
    ZipArchive m_zip;
};

bool isElement(const QXmlStreamReader& xml, QStringView name) {
    return xml.name() == name;
}

// An attribute by its local name, whatever its namespace prefix.
QString attribute(const QXmlStreamReader& xml, QStringView name, bool prefixed = false) {
    const QXmlStreamAttributes attrs = xml.attributes();
    for (const QXmlStreamAttribute& a : attrs)
        if (a.name() == name && a.prefix().isEmpty() != prefixed)
            return a.value().toString();
    return {};
}

// Text of an element that may hold rich-text runs: the <t> elements, leaving out the
// phonetic guides (<rPh>). Reads up to and including the element's end.
QString richText(QXmlStreamReader& xml) {
    QString text;
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (isElement(xml, u"t")) {
                const QString part = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (phonetic == 0)
                    text += part;
            } else {
                ++depth;
                if (isElement(xml, u"rPh"))
                    ++phonetic;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (isElement(xml, u"rPh"))
                --phonetic;
            break;
        default:
            break;
        }
    }
    return text;
}

// Characters the XML cannot hold are written as _xHHHH_.
QString unescapeText(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() &&
            text.at(i + 1) == QLatin1Char('x') && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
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

QString resolveTarget(const QString& sourceFolder, const QString& target) {
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(sourceFolder.isEmpty() ? target
                                                  : sourceFolder + QLatin1Char('/') + target);
}

QHash<QString, Relationship> readRelationships(Package& package, const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) +
                             QStringLiteral("_rels/") + part.mid(slash + 1) +
                             QStringLiteral(".rels");
    QHash<QString, Relationship> rels;
    package.read(relsPart, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (isElement(xml, u"Relationship") &&
                attribute(xml, u"TargetMode")
                        .compare(QLatin1String("External"), Qt::CaseInsensitive) != 0)
                rels.insert(
                    attribute(xml, u"Id"),
                    {attribute(xml, u"Type"), resolveTarget(folder, attribute(xml, u"Target"))});
        }
    });
    return rels;
}

QString findByType(const QHash<QString, Relationship>& rels, QStringView typeEnd) {
    for (const Relationship& r : rels)
        if (r.type.endsWith(typeEnd))
            return r.target;
    return {};
}

QStringList readSharedStrings(Package& package, const QString& part) {
    QStringList strings;
    if (part.isEmpty())
        return strings;
    package.read(part, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && isElement(xml, u"si"))
                strings.append(unescapeText(richText(xml)));
        }
    });
    return strings;
}

// For each cell format (the s attribute of a cell): whether it shows a date.
QList<bool> readDateStyles(Package& package, const QString& part) {
    QList<bool> dateStyles;
    if (part.isEmpty())
        return dateStyles;
    QHash<int, QString> formats;
    QList<int> xfFormats;
    package.read(part, [&](QXmlStreamReader& xml) {
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && isElement(xml, u"cellXfs"))
                inCellXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (isElement(xml, u"numFmt"))
                formats.insert(attribute(xml, u"numFmtId").toInt(), attribute(xml, u"formatCode"));
            else if (isElement(xml, u"cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && isElement(xml, u"xf"))
                xfFormats.append(attribute(xml, u"numFmtId").toInt());
        }
    });
    dateStyles.reserve(xfFormats.size());
    for (int id : xfFormats)
        dateStyles.append(isDateFormat(id, formats.value(id)));
    return dateStyles;
}

// "AB12" -> row 11, column 27; false when the text is no cell reference.
bool parseCellRef(QStringView ref, int& row, int& column) {
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > SheetCells::maxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > SheetCells::maxRows)
        return false;
    row = r - 1;
    column = int(col) - 1;
    return true;
}

struct SheetContext {
    const QStringList& sharedStrings;
    const QList<bool>& dateStyles;
    bool date1904;
};

QVariant cellValue(const SheetContext& ctx, const QString& type, int style, const QString& value,
                   const QString& inlineText) {
    if (type == QLatin1String("inlineStr"))
        return unescapeText(inlineText);
    if (type == QLatin1String("s")) {
        if (value.isEmpty())
            return {};
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= ctx.sharedStrings.size())
            throw WorkbookError::damaged(QStringLiteral("shared string %1 missing").arg(value));
        return ctx.sharedStrings.at(index);
    }
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                     : QStringLiteral("FALSE");
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return unescapeText(value);
    if (type == QLatin1String("d")) {
        const QDateTime when = QDateTime::fromString(value, Qt::ISODate);
        if (!when.isValid())
            return value;
        return when.time() == QTime(0, 0) ? when.date().toString(QStringLiteral("yyyy-MM-dd"))
                                          : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    const QString number = value.trimmed();
    if (number.isEmpty())
        return {};
    bool ok = false;
    const double d = number.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return value;
    if (style >= 0 && style < ctx.dateStyles.size() && ctx.dateStyles.at(style)) {
        const QString date = excelDateText(d, ctx.date1904);
        if (!date.isEmpty())
            return date;
    }
    return d;
}

void readCell(QXmlStreamReader& xml, const SheetContext& ctx, int& rowIndex, int& column,
              SheetCells& cells) {
    const QString ref = attribute(xml, u"r");
    if (ref.isEmpty()) {
        rowIndex = qMax(rowIndex, 0);
        ++column;
    } else if (!parseCellRef(ref, rowIndex, column)) {
        throw WorkbookError::damaged(QStringLiteral("bad cell reference %1").arg(ref));
    }
    const QString type = attribute(xml, u"t");
    bool styleOk = false;
    int style = attribute(xml, u"s").toInt(&styleOk);
    if (!styleOk)
        style = -1;
    QString value;
    QString inlineText;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (isElement(xml, u"v"))
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (isElement(xml, u"is"))
                inlineText = richText(xml);
            else
                ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return;
    cells.set(rowIndex, column, cellValue(ctx, type, style, value, inlineText));
}

WorkbookSheet readSheet(Package& package, const QString& part, const QString& name,
                        const SheetContext& ctx) {
    SheetCells cells;
    const bool found = package.read(part, [&](QXmlStreamReader& xml) {
        bool inData = false;
        int rowIndex = -1;
        int column = -1;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && isElement(xml, u"sheetData"))
                inData = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (isElement(xml, u"sheetData")) {
                inData = true;
            } else if (inData && isElement(xml, u"row")) {
                const QString r = attribute(xml, u"r");
                bool ok = false;
                const int number = r.toInt(&ok);
                if (!r.isEmpty() && (!ok || number < 1 || number > SheetCells::maxRows))
                    throw WorkbookError::damaged(QStringLiteral("bad row number %1").arg(r));
                rowIndex = r.isEmpty() ? rowIndex + 1 : number - 1;
                column = -1;
            } else if (inData && isElement(xml, u"c")) {
                readCell(xml, ctx, rowIndex, column, cells);
            }
        }
    });
    if (!found)
        throw WorkbookError::damaged(QStringLiteral("worksheet part %1 missing").arg(part));
    return cells.toSheet(name);
}

} // namespace

Workbook readXlsx(const QByteArray& data) {
    Package package(data);

    const QHash<QString, Relationship> rootRels = readRelationships(package, QString());
    QString workbookPart = findByType(rootRels, u"/officeDocument");
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");

    QList<SheetEntry> entries;
    bool date1904 = false;
    const bool hasWorkbook = package.read(workbookPart, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (isElement(xml, u"workbookPr")) {
                const QString v = attribute(xml, u"date1904");
                date1904 = v == QLatin1String("1") ||
                           v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (isElement(xml, u"sheet")) {
                entries.append({attribute(xml, u"name"), attribute(xml, u"id", true)});
            }
        }
    });
    if (!hasWorkbook)
        throw WorkbookError::damaged(QStringLiteral("no workbook part"));

    const QHash<QString, Relationship> rels = readRelationships(package, workbookPart);
    const QStringList sharedStrings =
        readSharedStrings(package, findByType(rels, u"/sharedStrings"));
    const QList<bool> dateStyles = readDateStyles(package, findByType(rels, u"/styles"));
    const SheetContext ctx{sharedStrings, dateStyles, date1904};

    Workbook book;
    for (const SheetEntry& entry : entries) {
        const auto rel = rels.constFind(entry.relId);
        if (rel == rels.constEnd())
            throw WorkbookError::damaged(QStringLiteral("sheet %1 has no part").arg(entry.name));
        if (!rel->type.endsWith(u"/worksheet"))
            continue; // chart sheets and the like hold no cells
        book.append(readSheet(package, rel->target, entry.name, ctx));
    }
    if (book.isEmpty())
        throw WorkbookError::damaged(QStringLiteral("no worksheet"));
    return book;
}
