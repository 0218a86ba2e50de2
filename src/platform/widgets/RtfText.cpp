/*
 * Converts between a QTextDocument and a small subset of RTF in both directions. The writer makes
 * two passes over the document's blocks and fragments: the first gathers the font and colour
 * tables, and the second writes each block as a paragraph and each fragment as a group that refers
 * to those tables by index. The reader walks the bytes once. It keeps a stack of per-group states,
 * copied on '{' and dropped on '}', which control words change. A group's skip mode sends its text
 * into font names, colour entries or nowhere, and \'hh bytes are collected and decoded together
 * before any other token is handled.
 */
#include "platform/widgets/RtfText.h"

#include <QColor>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Text of the document escaped for RTF: \, { and } escaped, non-ASCII as \uN?.
QByteArray escaped(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

QByteArray documentToRtf(const QTextDocument& document) {
    // Font 0 is the document's default family, so \deff0 and every run without a family of its own
    // point at it.
    QStringList fonts{document.defaultFont().family()};
    // A colour's number in \colortbl is its position here plus one, because the table opens with
    // an empty entry.
    QList<QColor> colours;
    // First pass: the font and colour tables.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            // Only a fragment's first family goes in the table, and each family name appears once
            // (an exact string match).
            if (!families.isEmpty() && !fonts.contains(families.first()))
                fonts << families.first();
            // Only explicitly set foregrounds are listed; a run without one gets no \cf and keeps
            // the reader's automatic colour.
            if (f.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor c = f.foreground().color();
                if (!colours.contains(c))
                    colours << c;
            }
        }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\uc1\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil " + escaped(fonts.at(i)) + ";}";
    // The lone ';' is entry 0, the automatic colour, so the first listed colour is \cf1.
    out += "}{\\colortbl ;";
    for (const QColor& c : colours)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
               "\\blue" + QByteArray::number(c.blue()) + ';';
    out += "}\n";
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        out += "\\pard ";
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            QByteArray run = "{";
            const QStringList families = f.fontFamilies().toStringList();
            // A family that cannot be found (indexOf gives -1) falls back to font 0 through qMax.
            run += "\\f" + QByteArray::number(
                               families.isEmpty() ? 0 : qMax(0, fonts.indexOf(families.first())));
            // \fs counts half-points: a 10.5 pt run becomes \fs21.
            if (f.fontPointSize() > 0)
                run += "\\fs" + QByteArray::number(qRound(f.fontPointSize() * 2));
            // Any weight from Bold up, for example ExtraBold, is written as \b and reads back as
            // plain Bold.
            if (f.fontWeight() >= QFont::Bold)
                run += "\\b";
            if (f.fontItalic())
                run += "\\i";
            if (f.fontUnderline())
                run += "\\ul";
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                run += "\\cf" + QByteArray::number(colours.indexOf(f.foreground().color()) + 1);
            // The space ends the last control word, so text that starts with a letter or digit is
            // not read as part of it.
            run += ' ' + escaped(fragment.text()) + '}';
            out += run;
        }
        // \par goes only between blocks, so reading the text back does not add an empty block at
        // the end.
        if (b.next().isValid())
            out += "\\par\n";
    }
    return out + "}\n";
}

namespace {

// The formatting state of one RTF group. read() copies it when a group opens and drops it when the
// group closes, so anything a group sets ends with that group.
struct RunState {
    int font = 0;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0;
    // Nested groups copy skip from their parent, so everything inside a skipped destination is
    // skipped as well.
    enum class Skip { No, FontTable, ColourTable, Other } skip = Skip::No;
};

class RtfReader {
public:
    // m_rtf is a reference, so the reader must not outlive the byte array; rtfToDocument only uses
    // it as a temporary. The cursor starts at the beginning of the document, which has just been
    // cleared.
    RtfReader(const QByteArray& rtf, QTextDocument& document)
        : m_rtf(rtf), m_cursor(&document), m_gbk("GBK") {}

    void read() {
        // This base state is never popped (see the size check on '}'), so a stray '}' cannot empty
        // the stack.
        m_states << RunState{};
        int i = 0;
        while (i < m_rtf.size()) {
            const char c = m_rtf.at(i);
            if (c == '{') {
                // Pending \'hh bytes belong to the group that is ending or enclosing, so they are
                // inserted before the state changes.
                flushBytes();
                m_states << m_states.last();
                ++i;
            } else if (c == '}') {
                flushBytes();
                // A font table entry closed by '}' without a ';' is still recorded.
                if (m_states.last().skip == RunState::Skip::FontTable && !m_fontName.isEmpty())
                    endFontName();
                if (m_states.size() > 1)
                    m_states.removeLast();
                ++i;
            } else if (c == '\\') {
                i = controlWord(i + 1);
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else {
                flushBytes();
                // Any other byte is inserted on its own as a Latin-1 character; only \'hh bytes
                // are decoded as GBK.
                text(QString(QChar::fromLatin1(c)));
                ++i;
            }
        }
        flushBytes();
    }

private:
    // Reads the control sequence that starts after a backslash and returns the index just past it
    // and its delimiter.
    int controlWord(int i) {
        if (i >= m_rtf.size())
            return i;
        const char c = m_rtf.at(i);
        if (!QChar::isLetter(uchar(c))) {
            // The two hex digits become a raw byte in m_bytes. Escapes in a row build up there, so
            // a multibyte GBK character written as several \'hh escapes is decoded as one
            // character. The index moves past the digits even when they are not valid hex.
            if (c == '\'' && i + 2 < m_rtf.size() + 1) {
                bool ok = false;
                const int byte = m_rtf.mid(i + 1, 2).toInt(&ok, 16);
                if (ok)
                    m_bytes += char(byte);
                return i + 3;
            }
            flushBytes();
            // \* marks an ignorable destination, so the rest of this group is skipped.
            if (c == '*')
                m_states.last().skip = RunState::Skip::Other;
            else if (c == '\\' || c == '{' || c == '}')
                text(QString(QChar::fromLatin1(c)));
            else if (c == '~')
                text(QStringLiteral(" "));
            return i + 1;
        }
        int j = i;
        while (j < m_rtf.size() && QChar::isLetter(uchar(m_rtf.at(j))))
            ++j;
        const QByteArray word = m_rtf.mid(i, j - i);
        int k = j;
        if (k < m_rtf.size() && (m_rtf.at(k) == '-' || QChar::isDigit(uchar(m_rtf.at(k))))) {
            ++k;
            while (k < m_rtf.size() && QChar::isDigit(uchar(m_rtf.at(k))))
                ++k;
        }
        const bool hasParam = k > j;
        const int param = hasParam ? m_rtf.mid(j, k - j).toInt() : 0;
        // A single space after the word is its delimiter and is not text: in "\b0 x", the word is
        // b, the parameter is 0, and the text is "x".
        if (k < m_rtf.size() && m_rtf.at(k) == ' ')
            ++k;
        if (word != "u")
            flushBytes();
        RunState& s = m_states.last();
        // Destination words only set skip on the current group, so the skip ends when that group's
        // '}' pops its state.
        if (word == "fonttbl")
            s.skip = RunState::Skip::FontTable;
        else if (word == "colortbl")
            s.skip = RunState::Skip::ColourTable;
        else if (word == "stylesheet" || word == "info" || word == "pict" || word == "header" ||
                 word == "footer")
            s.skip = RunState::Skip::Other;
        else if (word == "f")
            s.font = param;
        else if (word == "fs")
            s.halfPoints = param;
        else if (word == "b")
            s.bold = !hasParam || param != 0;
        else if (word == "i")
            s.italic = !hasParam || param != 0;
        else if (word == "ul")
            s.underline = !hasParam || param != 0;
        else if (word == "ulnone")
            s.underline = false;
        else if (word == "cf")
            s.colour = param;
        else if (word == "plain")
            s = RunState{0, 0, false, false, false, 0, s.skip};
        else if (word == "red")
            m_red = param;
        else if (word == "green")
            m_green = param;
        else if (word == "blue")
            m_blue = param;
        else if (word == "par" && s.skip == RunState::Skip::No)
            m_cursor.insertBlock();
        else if (word == "line")
            text(QString(QChar::LineSeparator));
        else if (word == "tab")
            text(QStringLiteral("\t"));
        else if (word == "u") {
            text(QString(QChar(ushort(qint16(param)))));
            // The fallback character that follows.
            if (k < m_rtf.size() && m_rtf.at(k) != '\\' && m_rtf.at(k) != '{' && m_rtf.at(k) != '}')
                ++k;
        }
        return k;
    }

    // Sends text where the current group's skip mode says: to the font name being built, to the
    // colour table on ';', nowhere, or into the document with the group's format.
    void text(const QString& t) {
        const RunState& s = m_states.last();
        if (s.skip == RunState::Skip::FontTable) {
            if (t == u";")
                endFontName();
            else
                m_fontName += t;
            return;
        }
        if (s.skip == RunState::Skip::ColourTable) {
            if (t == u";") {
                // The table's leading empty entry becomes black at index 0. It is never applied,
                // because only indexes above 0 are used.
                m_colours << QColor(m_red, m_green, m_blue);
                m_red = m_green = m_blue = 0;
            }
            return;
        }
        if (s.skip != RunState::Skip::No)
            return;
        QTextCharFormat f;
        // A font number outside the table leaves the family unset.
        if (s.font >= 0 && s.font < m_fonts.size())
            f.setFontFamilies({m_fonts.at(s.font)});
        if (s.halfPoints > 0)
            f.setFontPointSize(s.halfPoints / 2.0);
        // Weight, italic and underline are always set explicitly, so inserted text does not take
        // these from the text next to the cursor.
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        // Entry 0 of the colour table is the automatic colour.
        if (s.colour > 0 && s.colour < m_colours.size())
            f.setForeground(m_colours.at(s.colour));
        m_cursor.insertText(t, f);
    }

    void endFontName() {
        // The font table lists fonts in order of their numbers.
        m_fonts << m_fontName.trimmed();
        m_fontName.clear();
    }

    // Decodes all pending bytes as one string, or as Latin-1 when the GBK decoder could not be
    // made.
    void flushBytes() {
        if (m_bytes.isEmpty())
            return;
        // The buffer is emptied before the text is inserted.
        const QByteArray bytes = std::exchange(m_bytes, {});
        text(m_gbk.isValid() ? m_gbk.decode(bytes) : QString::fromLatin1(bytes));
    }

    const QByteArray& m_rtf;
    QTextCursor m_cursor;
    QStringDecoder m_gbk;
    QList<RunState> m_states;
    QStringList m_fonts;
    QString m_fontName;
    QList<QColor> m_colours{};
    int m_red = 0, m_green = 0, m_blue = 0;
    QByteArray m_bytes;
};

} // namespace

// The document is cleared first in both branches, so its old content never remains.
void rtfToDocument(const QByteArray& rtf, QTextDocument& document) {
    document.clear();
    // trimmed() accepts whitespace before the "{\rtf" signature.
    if (!rtf.trimmed().startsWith("{\\rtf")) {
        document.setPlainText(QString::fromUtf8(rtf));
        return;
    }
    RtfReader(rtf, document).read();
}
