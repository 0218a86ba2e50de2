/*
 * Turns a workbook part's bytes into a stream of element starts and ends for XmlScanner, holding
 * only a sliding window of the part in m_buf. refill moves the unread bytes to the front of that
 * window and appends the next chunk from the source, so m_pos and m_len always index into m_buf,
 * and the views handed out (names, attribute values) point into it until the next read. next reads
 * tags through tagEnd and readTag and passes over text, comments, processing instructions and
 * CDATA. elementBytes walks the same way but keeps the text, decoded by decodeInto. The
 * constructor detects a UTF-16 part, and the scanner then reads from a Utf16Source that converts
 * it to UTF-8 before any tag is seen.
 */
#include "platform/workbook/XmlScanner.h"

#include "platform/workbook/WorkbookError.h"

#include <QStringDecoder>

#include <cstring>

namespace {

// Bytes asked of the source per read, and the free room refill keeps at the end of the buffer.
constexpr qsizetype chunk = 64 * 1024;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Encodes one code point as UTF-8; values that are not characters (zero, surrogates, above
// U+10FFFF) become U+FFFD, so a reference such as &#xD800; still yields valid UTF-8. For example
// 0xE9 gives the two bytes C3 A9.
void appendUtf8(std::string& out, char32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// "&lt;" and the like at text[0..]: the character's length in text (0 when it is none) and
// the character into out.
qsizetype decodeReference(QByteArrayView text, std::string& out) {
    // The ';' is looked for only in the first 12 bytes, which bounds a numeric reference to at
    // most 9 decimal or 8 hex digits, so code cannot overflow 32 bits. A semicolon at 0 or 1 means
    // an empty name, as in "&;", and the '&' is then taken literally.
    const qsizetype semicolon = text.first(qMin<qsizetype>(text.size(), 12)).indexOf(';');
    if (semicolon < 2)
        return 0;
    // name is what lies between '&' and ';', e.g. "lt" for "&lt;", whose whole length 4 (semicolon
    // 3 plus one) is returned.
    const QByteArrayView name = text.sliced(1, semicolon - 1);
    static const struct {
        const char* name;
        char ch;
    } named[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& n : named)
        if (name == QByteArrayView(n.name)) {
            out += n.ch;
            return semicolon + 1;
        }
    // A name that is not predefined and does not start with '#' is an unknown entity and stays
    // literal text.
    if (name.at(0) != '#')
        return 0;
    // "&#65;" gives digits "65" and so 'A'; "&#x41;" gives the same from the hex digits "41"; any
    // other character among the digits, as in "&#6z;", makes the whole reference literal.
    const bool hex = name.size() > 1 && (name.at(1) == 'x' || name.at(1) == 'X');
    const QByteArrayView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return 0;
    char32_t code = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return 0;
        code = code * (hex ? 16 : 10) + char32_t(d);
    }
    appendUtf8(out, code);
    return semicolon + 1;
}

// Appends XML text with its references decoded and its line ends made "\n"; in attribute
// values white space becomes a space.
void decodeInto(std::string& out, QByteArrayView text, bool attributeValue) {
    // With nothing to decode or normalise, the bytes are copied in one append.
    if (!text.contains('&') && !text.contains('\r') &&
        (!attributeValue || (!text.contains('\n') && !text.contains('\t')))) {
        out.append(text.data(), size_t(text.size()));
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '&') {
            // An '&' that starts no known reference is kept as it is; otherwise i skips the rest
            // of the reference, the loop's ++i taking its last byte.
            const qsizetype used = decodeReference(text.sliced(i), out);
            if (used > 0) {
                i += used - 1;
                continue;
            }
            out += c;
        } else if (c == '\r') {
            // "\r\n" and a lone "\r" both become one newline (one space in an attribute value),
            // the '\n' of a pair being consumed here.
            out += attributeValue ? ' ' : '\n';
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else if (attributeValue && (c == '\n' || c == '\t')) {
            out += ' ';
        } else {
            out += c;
        }
    }
}

// A part written in UTF-16, handed on as UTF-8 a chunk at a time.
class Utf16Source : public ByteSource {
public:
    // start holds the bytes the scanner had already buffered after any byte-order mark; they are
    // decoded before anything more is read from source.
    Utf16Source(ByteSource& source, QByteArray start, bool bigEndian)
        : m_source(source), m_raw(std::move(start)),
          m_decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE) {}

    qint64 read(char* data, qint64 max) override {
        // Loops because a chunk can decode to nothing, as when it ends in half a code unit; the
        // decoder keeps such a tail between calls, so characters split across chunks come out
        // whole.
        while (m_at == m_out.size()) {
            if (m_raw.isEmpty()) {
                m_raw.resize(chunk);
                const qint64 got = m_source.read(m_raw.data(), chunk);
                if (got <= 0)
                    return 0;
                m_raw.resize(got);
            }
            m_out = QString(m_decoder.decode(m_raw)).toUtf8();
            m_raw.clear();
            m_at = 0;
        }
        // Hands out converted bytes in pieces of at most max, m_at marking where the rest begins.
        const qint64 count = qMin(max, qint64(m_out.size() - m_at));
        std::memcpy(data, m_out.constData() + m_at, size_t(count));
        m_at += count;
        return count;
    }

private:
    ByteSource& m_source;
    QByteArray m_raw;
    QStringDecoder m_decoder;
    QByteArray m_out;
    qsizetype m_at = 0;
};

} // namespace

XmlScanner::XmlScanner(ByteSource& source, const QString& part)
    : m_source(&source), m_part(part), m_buf(size_t(chunk)) {
    refill();
    // A UTF-8 byte-order mark is passed over and the part is read from the same source.
    if (startsWith("\xEF\xBB\xBF")) {
        m_pos += 3;
        return;
    }
    // UTF-16 by its byte-order mark, or by the '<' the part starts with.
    const bool little = startsWith("\xFF\xFE") || startsWith(QByteArrayView("<\0", 2));
    const bool big = startsWith("\xFE\xFF") || startsWith(QByteArrayView("\0<", 2));
    if (!little && !big)
        return;
    // With no byte-order mark the part starts right at its '<' (or its zero byte), so nothing is
    // dropped; with a mark its two bytes are left out.
    const qsizetype mark = m_buf[size_t(m_pos)] == '<' || m_buf[size_t(m_pos)] == '\0' ? 0 : 2;
    // The bytes already buffered go to the converter, then the buffer is emptied and refilled
    // through it, so every later read sees UTF-8.
    m_utf16 = std::make_unique<Utf16Source>(
        source, QByteArray(m_buf.data() + m_pos + mark, m_len - m_pos - mark), big);
    m_source = m_utf16.get();
    m_pos = m_len = 0;
    // The mark tests may have set m_eof on a very short part; it is cleared so the converted
    // stream is read.
    m_eof = false;
    refill();
}

XmlScanner::~XmlScanner() = default;

void XmlScanner::fail(const QString& what) const {
    throw WorkbookError::damaged(m_part + QStringLiteral(": ") + what);
}

bool XmlScanner::refill() {
    if (m_eof)
        return false;
    // Consumed bytes are dropped by moving the unread tail to the front, so a token being gathered
    // stays contiguous from m_pos = 0.
    if (m_pos > 0) {
        std::memmove(m_buf.data(), m_buf.data() + m_pos, size_t(m_len - m_pos));
        m_len -= m_pos;
        m_pos = 0;
    }
    // The unread tail is a token still unfinished after earlier refills; past maxToken (4 MiB) the
    // part is refused rather than the buffer growing further.
    if (m_len > maxToken)
        fail(QStringLiteral("a tag or text is too long"));
    // Grows the buffer so each read can add at least one chunk, however much of a long token is
    // already held.
    if (qsizetype(m_buf.size()) - m_len < chunk)
        m_buf.resize(size_t(m_len + chunk));
    const qint64 got = m_source->read(m_buf.data() + m_len, qint64(m_buf.size()) - m_len);
    if (got <= 0) {
        m_eof = true;
        return false;
    }
    m_len += qsizetype(got);
    return true;
}

bool XmlScanner::startsWith(QByteArrayView marker) {
    // Refills until the marker fits; a part that ends first does not start with it.
    while (m_len - m_pos < marker.size())
        if (!refill())
            return false;
    return QByteArrayView(m_buf.data() + m_pos, marker.size()) == marker;
}

// Passes over everything up to and including the marker; keeps what lies before it.
void XmlScanner::skipPast(QByteArrayView marker, std::string* keep) {
    for (;;) {
        const QByteArrayView rest(m_buf.data() + m_pos, m_len - m_pos);
        const qsizetype at = rest.indexOf(marker);
        if (at >= 0) {
            if (keep)
                keep->append(rest.data(), size_t(at));
            m_pos += at + marker.size();
            return;
        }
        // The marker may begin in the last few bytes.
        const qsizetype done = qMax<qsizetype>(0, rest.size() - (marker.size() - 1));
        if (keep) {
            keep->append(rest.data(), size_t(done));
            if (qsizetype(keep->size()) > maxToken)
                fail(QStringLiteral("a text is too long"));
        }
        m_pos += done;
        if (!refill())
            fail(QStringLiteral("ends early"));
    }
}

// Passes over text up to the next '<' (or the end), keeping it decoded.
void XmlScanner::skipText(std::string* keep) {
    // Raw text is gathered in m_raw across refills and decoded once at the end, so a reference
    // split between two chunks, as "&am" and "p;", still decodes.
    if (keep)
        m_raw.clear();
    for (;;) {
        const char* start = m_buf.data() + m_pos;
        const void* lt = std::memchr(start, '<', size_t(m_len - m_pos));
        const qsizetype length = lt ? static_cast<const char*>(lt) - start : m_len - m_pos;
        if (keep) {
            m_raw.append(start, size_t(length));
            // The limit counts the raw text together with what keep already holds, such as earlier
            // text and CDATA of the same element.
            if (qsizetype(m_raw.size() + keep->size()) > maxToken)
                fail(QStringLiteral("a text is too long"));
        }
        m_pos += length;
        // Stops at the '<', which stays at m_pos for the caller, or at the end of the part.
        if (lt || !refill())
            break;
    }
    if (keep)
        decodeInto(*keep, QByteArrayView(m_raw.data(), qsizetype(m_raw.size())), false);
}

// The offset of the '>' that closes the tag at m_pos, quoted values passed over.
qsizetype XmlScanner::tagEnd() {
    // quote holds the open quote character, if any, so a '>' inside an attribute value does not
    // end the tag.
    char quote = 0;
    qsizetype i = m_pos + 1;
    for (;;) {
        for (; i < m_len; ++i) {
            const char c = m_buf[size_t(i)];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            }
        }
        // refill may move the tag to offset 0, so the scanned length is kept relative to m_pos and
        // scanning resumes where it stopped, quote still set.
        const qsizetype done = i - m_pos;
        if (!refill())
            fail(QStringLiteral("ends inside a tag"));
        i = m_pos + done;
    }
}

void XmlScanner::readTag(bool end) {
    const qsizetype close = tagEnd();
    // p starts after "<" or "</"; stop is the '>', or the '/' of an empty element such as <c/>.
    const char* p = m_buf.data() + m_pos + (end ? 2 : 1);
    const char* stop = m_buf.data() + close;
    const bool empty = !end && close > m_pos + 1 && stop[-1] == '/';
    if (empty)
        --stop;
    // m_pos moves past the tag now, but m_name and the attribute views still point into m_buf,
    // which no refill touches until the next read.
    m_pos = close + 1;

    // Reads a name up to white space, '=', '/' or the tag's end and returns its part after the
    // last ':'; for "r:id" the view is "id" and prefixed is true.
    auto name = [&](bool& prefixed) {
        const char* begin = p;
        const char* local = p;
        while (p < stop && !isSpace(*p) && *p != '=' && *p != '/') {
            if (*p == ':')
                local = p + 1;
            ++p;
        }
        prefixed = local != begin;
        return QByteArrayView(local, p - local);
    };
    bool prefixed = false;
    m_name = name(prefixed);
    if (m_name.isEmpty())
        fail(QStringLiteral("a tag has no name"));
    m_attributes.clear();
    // Nothing after an end tag's name is read, and it has no attributes.
    if (end)
        return;
    for (;;) {
        while (p < stop && isSpace(*p))
            ++p;
        if (p >= stop)
            break;
        // Each attribute must be a name, '=' and a value in matching quotes, with white space
        // allowed around the '='; the value is kept raw and decoded only by attributeText.
        Attribute a{};
        a.name = name(a.prefixed);
        while (p < stop && isSpace(*p))
            ++p;
        if (a.name.isEmpty() || p >= stop || *p != '=')
            fail(QStringLiteral("a tag is malformed"));
        ++p;
        while (p < stop && isSpace(*p))
            ++p;
        if (p >= stop || (*p != '"' && *p != '\''))
            fail(QStringLiteral("an attribute is not quoted"));
        const char quote = *p++;
        const char* value = p;
        while (p < stop && *p != quote)
            ++p;
        if (p >= stop)
            fail(QStringLiteral("an attribute is not closed"));
        a.value = QByteArrayView(value, p - value);
        ++p;
        m_attributes.push_back(a);
    }
    // Set last so an empty element yields its End on the following call to next, after the caller
    // has seen its Start and attributes.
    m_pendingEnd = empty;
}

XmlScanner::Token XmlScanner::next() {
    for (;;) {
        if (m_pendingEnd) {
            m_pendingEnd = false;
            --m_depth;
            return Token::End;
        }
        // At the end of the part every element must be closed and at least one must have been
        // seen.
        if (m_pos == m_len && !refill()) {
            if (m_depth != 0)
                fail(QStringLiteral("ends early"));
            if (!m_seenElement)
                fail(QStringLiteral("holds no element"));
            return Token::Done;
        }
        if (m_buf[size_t(m_pos)] != '<') {
            skipText(nullptr);
            continue;
        }
        // Brings the byte after '<' into the buffer; if the part ends there, second is 0 and the
        // '<' is read as a start tag, which then fails in tagEnd.
        if (m_len - m_pos < 2)
            refill();
        const char second = m_len - m_pos < 2 ? 0 : m_buf[size_t(m_pos + 1)];
        if (second != '?' && second != '!' && second != '/') {
            readTag(false);
            ++m_depth;
            m_seenElement = true;
            return Token::Start;
        }
        if (second == '?') {
            skipPast("?>");
        } else if (startsWith("<!--")) {
            skipPast("-->");
        } else if (startsWith("<![CDATA[")) {
            skipPast("]]>");
        } else if (startsWith("<!")) {
            fail(QStringLiteral("has a document type declaration"));
        } else {
            readTag(true);
            // Depth below zero means more end tags than start tags.
            if (--m_depth < 0)
                fail(QStringLiteral("closes an element it did not open"));
            return Token::End;
        }
    }
}

QByteArrayView XmlScanner::attribute(QByteArrayView localName, bool prefixed) const {
    for (const Attribute& a : m_attributes)
        if (a.prefixed == prefixed && same(a.name, localName))
            return a.value.isNull() ? QByteArrayView("", 0) : a.value;
    return {};
}

QString XmlScanner::attributeText(QByteArrayView localName, bool prefixed) const {
    const QByteArrayView raw = attribute(localName, prefixed);
    if (raw.isNull())
        return {};
    std::string decoded;
    // Decoded as an attribute value, so line breaks and tabs in it become spaces.
    decodeInto(decoded, raw, true);
    return QString::fromUtf8(decoded.data(), qsizetype(decoded.size()));
}

QByteArrayView XmlScanner::elementBytes() {
    m_text.clear();
    // outside is the depth around the element just started; the loop runs until that element's end
    // brings depth back to it.
    const int outside = m_depth - 1;
    while (m_depth > outside) {
        // After the Start of an empty element, as <v/>, its owed End closes it here and the text
        // stays empty.
        if (m_pendingEnd) {
            m_pendingEnd = false;
            --m_depth;
            break;
        }
        if (m_pos == m_len && !refill())
            fail(QStringLiteral("ends early"));
        if (m_buf[size_t(m_pos)] != '<') {
            // Text of nested elements is appended too, so <is><t>a</t><t>b</t></is> gives "ab".
            skipText(&m_text);
        } else if (startsWith("<?")) {
            skipPast("?>");
        } else if (startsWith("<!--")) {
            skipPast("-->");
        } else if (startsWith("<![CDATA[")) {
            // The nine bytes of "<![CDATA[" are passed over and the content is kept as it stands,
            // with no references decoded.
            m_pos += 9;
            skipPast("]]>", &m_text);
        } else if (startsWith("<!")) {
            fail(QStringLiteral("has a document type declaration"));
        } else if (startsWith("</")) {
            readTag(true);
            --m_depth;
        } else {
            readTag(false);
            ++m_depth;
        }
    }
    // The view points into m_text, which the next call clears.
    return QByteArrayView(m_text.data(), qsizetype(m_text.size()));
}

void XmlScanner::skipElement() {
    // Runs next until the element's End takes depth below its value after the Start; after an
    // empty element's Start, the first next gives that End.
    const int outside = m_depth - 1;
    while (m_depth > outside)
        next();
}

// Any Start returns true, including one nested deeper when the previous child was not read or
// skipped to its end; an End that takes depth below depth returns false.
bool XmlScanner::nextInside(int depth) {
    for (;;) {
        if (next() == Token::Start)
            return true;
        if (m_depth < depth)
            return false;
    }
}
