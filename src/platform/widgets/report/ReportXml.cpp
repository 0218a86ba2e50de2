/*
 * Reads and writes the XML form of a ReportTemplate. Parsing runs a Reader over a
 * QXmlStreamReader: its helpers pull attributes off the current element, and any problem throws
 * Malformed, which parseReportTemplate catches and returns as the error text. All of an element's
 * attributes must be taken before its text is read, because reading the text moves the reader past
 * the element. Writing goes the other way through writeObject and number, leaving out attributes
 * whose absence the reader's fallbacks restore, and writeReportTemplate saves the bytes through
 * QSaveFile.
 */
#include "platform/widgets/report/ReportXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace {

QString number(double v) {
    QString s = QString::number(std::round(v * 100) / 100, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Letters always come out in the order l, t, r, b: BorderLeft | BorderBottom (9) gives "lb".
// readBorders accepts the letters in any order.
QString bordersText(int borders) {
    QString s;
    if (borders & BorderLeft)
        s += QLatin1Char('l');
    if (borders & BorderTop)
        s += QLatin1Char('t');
    if (borders & BorderRight)
        s += QLatin1Char('r');
    if (borders & BorderBottom)
        s += QLatin1Char('b');
    return s;
}

// Anything other than Left or Center is written as "right"; readAlign accepts exactly these three
// names.
const char* hAlignName(HAlign a) {
    return a == HAlign::Left ? "left" : a == HAlign::Center ? "center" : "right";
}

const char* vAlignName(VAlign a) {
    return a == VAlign::Top ? "top" : a == VAlign::Center ? "center" : "bottom";
}

// Thrown inside the reader; turned into the error text.
struct Malformed {
    QString text;
};

// Builds one template from XML; every fail throws, so read either returns a whole template or
// nothing, and the stream reader is used up by it.
class Reader {
public:
    explicit Reader(const QByteArray& xml) : m_xml(xml) {}

    ReportTemplate read() {
        ReportTemplate t;
        // Malformed XML before any element reports the stream reader's own error; a document with
        // no element at all gets the missing-<report> message.
        if (!m_xml.readNextStartElement())
            fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("没有 <report> 元素"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("根元素应为 <report>，而不是 <%1>").arg(m_xml.name()));
        // Without a <page> element the template keeps ReportPageSetup's defaults; a second one
        // fails.
        bool havePage = false;
        // Walks only the children of <report>: readPage and readBand each consume their element
        // through its end tag, so the loop resumes at the next sibling. Attributes on <report>,
        // version included, are not read.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page")) {
                if (havePage)
                    fail(QStringLiteral("<page> 出现了两次"));
                havePage = true;
                readPage(t.page);
            } else if (m_xml.name() == QLatin1String("band")) {
                ReportBand b = readBand();
                // Checked against the bands read so far, so a repeated kind fails at its second
                // occurrence, whatever lies between.
                if (t.band(b.kind))
                    fail(QStringLiteral("带区“%1”出现了两次").arg(bandKindCaption(b.kind)));
                t.bands.append(b);
            } else {
                unknownElement();
            }
        }
        // readNextStartElement also returns false on a parse error, so the loop ending does not
        // prove the document well formed.
        checkXml();
        // Bands may appear in any order in the file; sortBands puts them into BandKind order.
        t.sortBands();
        return t;
    }

private:
    // Prefixes the reader's current line number, so every message points into the file.
    [[noreturn]] void fail(const QString& text) {
        throw Malformed{QStringLiteral("第%1行：%2").arg(m_xml.lineNumber()).arg(text)};
    }

    [[noreturn]] void unknownElement() {
        fail(QStringLiteral("未知的元素 <%1>").arg(m_xml.name()));
    }

    void checkXml() {
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    // A missing attribute yields fallback; one present but empty yields an empty string.
    QString attr(const char* name, const QString& fallback = {}) {
        const auto a = m_xml.attributes();
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString()
                                                   : fallback;
    }

    // Missing or empty gives fallback. The text is trimmed, so " 12 " reads as 12; text that does
    // not convert, or converts to a non-finite value, fails. Negatives fail unless mayBeNegative,
    // which only an object's x and y pass.
    double num(const char* name, double fallback, bool mayBeNegative = false) {
        const QString s = attr(name);
        if (s.isEmpty())
            return fallback;
        bool ok = false;
        const double v = s.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("属性 %1 的值“%2”不是数字").arg(QLatin1String(name), s));
        if (v < 0 && !mayBeNegative)
            fail(QStringLiteral("属性 %1 不能为负数：%2").arg(QLatin1String(name), s));
        return v;
    }

    // Only "1", "true", "0" and "false" are accepted, case included; fail never returns, so no
    // value follows it.
    bool flag(const char* name, bool fallback) {
        const QString s = attr(name);
        if (s.isEmpty())
            return fallback;
        if (s == QLatin1String("1") || s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("0") || s == QLatin1String("false"))
            return false;
        fail(QStringLiteral("属性 %1 的值“%2”应为 0 或 1").arg(QLatin1String(name), s));
    }

    // Paper goes first: for a named paper setPaper fills width and height, and only for Custom do
    // the width and height attributes, defaulting to what setPaper left, replace them. Orientation
    // is set before the margin check because pageWidth and pageHeight apply it; margins adding up
    // to the full laid-out width already fail.
    void readPage(ReportPageSetup& p) {
        const QString paper = attr("paper", QStringLiteral("A4"));
        if (!p.setPaper(paper))
            fail(QStringLiteral("未知的纸张“%1”").arg(paper));
        if (p.paper == QLatin1String("Custom")) {
            p.width = num("width", p.width);
            p.height = num("height", p.height);
            if (p.width <= 0 || p.height <= 0)
                fail(QStringLiteral("自定义纸张的宽度和高度必须大于0"));
        }
        const QString o = attr("orientation", QStringLiteral("portrait"));
        if (o == QLatin1String("portrait"))
            p.orientation = PageOrientation::Portrait;
        else if (o == QLatin1String("landscape"))
            p.orientation = PageOrientation::Landscape;
        else
            fail(QStringLiteral("未知的纸张方向“%1”").arg(o));
        p.marginLeft = num("marginLeft", p.marginLeft);
        p.marginTop = num("marginTop", p.marginTop);
        p.marginRight = num("marginRight", p.marginRight);
        p.marginBottom = num("marginBottom", p.marginBottom);
        if (p.marginLeft + p.marginRight >= p.pageWidth() ||
            p.marginTop + p.marginBottom >= p.pageHeight())
            fail(QStringLiteral("页边距超出了纸张"));
        // Any children of <page> are skipped, so read's loop continues at the next sibling.
        m_xml.skipCurrentElement();
    }

    ReportBand readBand() {
        ReportBand b;
        const QString kind = attr("kind");
        if (!bandKindFromName(kind, b.kind))
            fail(QStringLiteral("未知的带区类型“%1”").arg(kind));
        b.height = num("height", b.height);
        // dataset and condition are kept for any band kind, although reportTemplateXml writes them
        // only for master data and group headers.
        b.dataset = attr("dataset");
        b.condition = attr("condition");
        // Fractions are cut off: "2.7" gives 2, and "0.5" gives 0, which fails the check below;
        // negatives have already been refused by num.
        b.columns = static_cast<int>(num("columns", 1));
        if (b.columns < 1)
            fail(QStringLiteral("列数至少为1"));
        b.columnWidth = num("columnWidth", 0);
        // Each child element is one object; readObject consumes it through its end tag, so the
        // loop stops at </band>.
        while (m_xml.readNextStartElement())
            b.objects.append(readObject());
        checkXml();
        return b;
    }

    // The element name gives the kind, so an unknown child of <band> fails here. Each branch reads
    // its attributes before readText or skipCurrentElement, which move past the element.
    ReportObject readObject() {
        ReportObject o;
        if (!objectKindFromName(m_xml.name().toString(), o.kind))
            unknownElement();
        o.name = attr("name");
        o.rect = QRectF(num("x", 0, true), num("y", 0, true), num("width", 0), num("height", 0));
        // Read for every kind; writeObject writes it only for lines, frames and texts with
        // borders, so in other cases it keeps the 0.5 default.
        o.lineWidth = num("lineWidth", o.lineWidth);
        switch (o.kind) {
        case ObjectKind::Text:
            readFont(o);
            readAlign(o);
            o.wordWrap = flag("wrap", false);
            o.format = attr("format");
            o.borders = readBorders();
            o.text = readText();
            break;
        case ObjectKind::Barcode: {
            readFont(o);
            const QString kind = attr("kind", QStringLiteral("code128"));
            if (!barcodeKindFromName(kind, o.barcode))
                fail(QStringLiteral("未知的条码类型“%1”").arg(kind));
            o.showText = flag("showText", true);
            o.text = readText();
            break;
        }
        case ObjectKind::Picture: {
            o.keepAspect = flag("keepAspect", true);
            o.text = attr("source");
            // The element body is the image in Base64, while the source attribute, kept in text,
            // is the file name expression. Whitespace around the body is trimmed, and an empty
            // body leaves image empty.
            const QString data = readText().trimmed();
            if (!data.isEmpty()) {
                // AbortOnBase64DecodingErrors makes invalid Base64 fail the decode instead of
                // letting it pass, and the result then tests false.
                auto decoded = QByteArray::fromBase64Encoding(
                    data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    fail(QStringLiteral("图片数据不是有效的 Base64 编码"));
                o.image = *decoded;
            }
            break;
        }
        case ObjectKind::Line:
        case ObjectKind::Frame:
            // Lines and frames carry only attributes; skipping moves the reader past their end
            // tag, as readText does for the other kinds.
            m_xml.skipCurrentElement();
            break;
        }
        return o;
    }

    QString readText() {
        // A child element inside the text is a reader error, which checkXml turns into a failure;
        // on success the reader stands at the element's end tag.
        const QString s = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        checkXml();
        return s;
    }

    void readFont(ReportObject& o) {
        // A missing font attribute gets the default CJK face. Size 0 passes num but fails the
        // check here.
        o.font.family = attr("font", ReportTemplate::defaultFontFamily());
        o.font.size = num("size", o.font.size);
        if (o.font.size <= 0)
            fail(QStringLiteral("字号必须大于0"));
        o.font.bold = flag("bold", false);
        o.font.italic = flag("italic", false);
        o.font.underline = flag("underline", false);
    }

    void readAlign(ReportObject& o) {
        const QString h = attr("align", QStringLiteral("left"));
        if (h == QLatin1String("left"))
            o.hAlign = HAlign::Left;
        else if (h == QLatin1String("center"))
            o.hAlign = HAlign::Center;
        else if (h == QLatin1String("right"))
            o.hAlign = HAlign::Right;
        else
            fail(QStringLiteral("未知的水平对齐“%1”").arg(h));
        const QString v = attr("valign", QStringLiteral("center"));
        if (v == QLatin1String("top"))
            o.vAlign = VAlign::Top;
        else if (v == QLatin1String("center"))
            o.vAlign = VAlign::Center;
        else if (v == QLatin1String("bottom"))
            o.vAlign = VAlign::Bottom;
        else
            fail(QStringLiteral("未知的垂直对齐“%1”").arg(v));
    }

    // Letters may come in any order and may repeat: "btl" and "ll" are both accepted. A missing or
    // empty attribute means no borders.
    int readBorders() {
        int out = 0;
        const QString s = attr("borders");
        for (const QChar c : s) {
            switch (c.unicode()) {
            case 'l':
                out |= BorderLeft;
                break;
            case 't':
                out |= BorderTop;
                break;
            case 'r':
                out |= BorderRight;
                break;
            case 'b':
                out |= BorderBottom;
                break;
            default:
                fail(QStringLiteral("边框“%1”只能由 l、t、r、b 组成").arg(s));
            }
        }
        return out;
    }

    QXmlStreamReader m_xml;
};

// Writes one element named by objectKindName, which Reader maps back through objectKindFromName.
// Geometry is always written. Other attributes depend on the kind, and defaults such as bold off
// or wrap off are left out because the reader's fallbacks give them back.
void writeObject(QXmlStreamWriter& w, const ReportObject& o) {
    w.writeStartElement(objectKindName(o.kind));
    if (!o.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), o.name);
    w.writeAttribute(QStringLiteral("x"), number(o.rect.x()));
    w.writeAttribute(QStringLiteral("y"), number(o.rect.y()));
    w.writeAttribute(QStringLiteral("width"), number(o.rect.width()));
    w.writeAttribute(QStringLiteral("height"), number(o.rect.height()));
    // Shared by texts and barcodes. It has to run before writeCharacters, because attributes can
    // only follow a start tag.
    const auto font = [&] {
        w.writeAttribute(QStringLiteral("font"), o.font.family);
        w.writeAttribute(QStringLiteral("size"), number(o.font.size));
        if (o.font.bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (o.font.italic)
            w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        if (o.font.underline)
            w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
    };
    switch (o.kind) {
    case ObjectKind::Text:
        font();
        w.writeAttribute(QStringLiteral("align"), QLatin1String(hAlignName(o.hAlign)));
        w.writeAttribute(QStringLiteral("valign"), QLatin1String(vAlignName(o.vAlign)));
        if (o.wordWrap)
            w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
        // lineWidth is written only together with borders; a text without borders reads back with
        // the 0.5 default.
        if (o.borders) {
            w.writeAttribute(QStringLiteral("borders"), bordersText(o.borders));
            w.writeAttribute(QStringLiteral("lineWidth"), number(o.lineWidth));
        }
        if (!o.format.isEmpty())
            w.writeAttribute(QStringLiteral("format"), o.format);
        w.writeCharacters(o.text);
        break;
    case ObjectKind::Barcode:
        font();
        w.writeAttribute(QStringLiteral("kind"), barcodeKindName(o.barcode));
        // showText is written even when it is 1, the reader's default.
        w.writeAttribute(QStringLiteral("showText"),
                         o.showText ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeCharacters(o.text);
        break;
    case ObjectKind::Picture:
        w.writeAttribute(QStringLiteral("keepAspect"),
                         o.keepAspect ? QStringLiteral("1") : QStringLiteral("0"));
        if (!o.text.isEmpty())
            w.writeAttribute(QStringLiteral("source"), o.text);
        // The image goes into the body as Base64 with no line breaks; the reader trims this body
        // and decodes it.
        if (!o.image.isEmpty())
            w.writeCharacters(QString::fromLatin1(o.image.toBase64()));
        break;
    case ObjectKind::Line:
    case ObjectKind::Frame:
        w.writeAttribute(QStringLiteral("lineWidth"), number(o.lineWidth));
        break;
    }
    w.writeEndElement();
}

} // namespace

// Whitespace-only input gets its own message instead of the XML reader's. out is assigned only
// after read returns, so on failure the caller's template is left as it was.
bool parseReportTemplate(const QByteArray& xml, ReportTemplate& out, QString& error) {
    if (xml.trimmed().isEmpty()) {
        error = QStringLiteral("第1行：文件为空");
        return false;
    }
    try {
        out = Reader(xml).read();
        return true;
    } catch (const Malformed& m) {
        error = m.text;
        return false;
    }
}

// Missing and unopenable files get different messages; a parse failure names the path and puts the
// line-numbered detail on the next line.
bool readReportTemplate(const QString& path, ReportTemplate& out, QString& error) {
    QFile f(path);
    if (!f.exists()) {
        error = QStringLiteral("报表模板不存在：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("不能打开报表模板：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QString detail;
    if (!parseReportTemplate(f.readAll(), out, detail)) {
        error =
            QStringLiteral("报表模板格式错误：%1\n%2").arg(QDir::toNativeSeparators(path), detail);
        return false;
    }
    return true;
}

// Output has two-space indentation, the page first, then the bands in the order held, with every
// length passed through number. version is written but Reader never reads it.
QByteArray reportTemplateXml(const ReportTemplate& t) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));

    const ReportPageSetup& p = t.page;
    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), p.paper);
    // Named papers store only the name; the reader derives width and height from it with setPaper.
    if (p.paper == QLatin1String("Custom")) {
        w.writeAttribute(QStringLiteral("width"), number(p.width));
        w.writeAttribute(QStringLiteral("height"), number(p.height));
    }
    w.writeAttribute(QStringLiteral("orientation"), p.orientation == PageOrientation::Portrait
                                                        ? QStringLiteral("portrait")
                                                        : QStringLiteral("landscape"));
    w.writeAttribute(QStringLiteral("marginLeft"), number(p.marginLeft));
    w.writeAttribute(QStringLiteral("marginTop"), number(p.marginTop));
    w.writeAttribute(QStringLiteral("marginRight"), number(p.marginRight));
    w.writeAttribute(QStringLiteral("marginBottom"), number(p.marginBottom));
    w.writeEndElement();

    for (const ReportBand& b : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), bandKindName(b.kind));
        w.writeAttribute(QStringLiteral("height"), number(b.height));
        if (b.kind == BandKind::MasterData) {
            w.writeAttribute(QStringLiteral("dataset"), b.dataset);
            // Written only for more than one column; otherwise the reader's defaults of 1 and 0
            // apply.
            if (b.columns > 1) {
                w.writeAttribute(QStringLiteral("columns"), QString::number(b.columns));
                w.writeAttribute(QStringLiteral("columnWidth"), number(b.columnWidth));
            }
        }
        if (b.kind == BandKind::GroupHeader)
            w.writeAttribute(QStringLiteral("condition"), b.condition);
        for (const ReportObject& o : b.objects)
            writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// mkpath's result is not checked, so a folder that cannot be created shows up as open failing.
// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
// leaves the old file as it was.
bool writeReportTemplate(const QString& path, const ReportTemplate& t, QString& error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(reportTemplateXml(t)) < 0 || !f.commit()) {
        error = QStringLiteral("不能保存报表模板：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}
