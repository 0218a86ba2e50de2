#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The bytes of a part of a workbook, a chunk at a time.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to max bytes into data; 0 at the end. Raises WorkbookError when the bytes are
    // damaged.
    virtual qint64 read(char* data, qint64 max) = 0;
};

// Reads the elements of an XML part as a stream, holding one element tag or one text at a
// time, so that a part of any size is read in little memory. Made for the parts of an
// .xlsx workbook: UTF-8 or UTF-16 (read as UTF-8), no document type declaration (a part that has
// one is refused, and with it every entity but the five predefined ones and character references).
// Element and attribute names are matched by their local name, the namespace prefix left out.
// Raises WorkbookError (damaged) when the XML is not well formed enough to read: a tag or a
// text of an element longer than maxToken, a part that ends inside an element or holds no
// element.
class XmlScanner {
public:
    enum class Token { Start, End, Done };
    static constexpr qsizetype maxToken = qsizetype(4) << 20;

    XmlScanner(ByteSource& source, const QString& part);
    ~XmlScanner();

    // The next start or end of an element, text, comments and processing instructions
    // passed over; an empty element gives a Start and then its End.
    Token next();
    // Elements open, the one just started counted.
    int depth() const { return m_depth; }
    // Whether the element just started or ended has this local name.
    bool is(QByteArrayView localName) const { return same(m_name, localName); }
    // An attribute of the element just started, by local name (with prefixed, one that has a
    // namespace prefix, as r:id): its raw value, or a null view when it has none. Valid
    // until the next call that reads.
    QByteArrayView attribute(QByteArrayView localName, bool prefixed = false) const;
    // The same with its character references and entities decoded.
    QString attributeText(QByteArrayView localName, bool prefixed = false) const;
    // After a Start: the text of the element and of the elements inside it, decoded, in
    // UTF-8; the scanner then stands after the element's end. Valid until the next call.
    QByteArrayView elementBytes();
    QString elementText() {
        const QByteArrayView bytes = elementBytes();
        return QString::fromUtf8(bytes.data(), bytes.size());
    }
    // After a Start: passes over the element and everything inside it.
    void skipElement();
    // The next element started inside the element open at depth (as depth() gave it after
    // its Start); false once that element ends.
    bool nextInside(int depth);

    [[noreturn]] void fail(const QString& what) const;

private:
    static bool same(QByteArrayView a, QByteArrayView b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
    }

    struct Attribute {
        QByteArrayView name;
        bool prefixed;
        QByteArrayView value;
    };

    bool refill();
    bool startsWith(QByteArrayView marker);
    void skipPast(QByteArrayView marker, std::string* keep = nullptr);
    void skipText(std::string* keep);
    qsizetype tagEnd();
    void readTag(bool end);

    ByteSource* m_source;
    std::unique_ptr<ByteSource> m_utf16; // a UTF-16 part's text as UTF-8
    QString m_part;
    std::vector<char> m_buf;
    qsizetype m_pos = 0;
    qsizetype m_len = 0;
    bool m_eof = false;
    int m_depth = 0;
    bool m_seenElement = false;
    bool m_pendingEnd = false;
    QByteArrayView m_name;
    std::vector<Attribute> m_attributes;
    std::string m_text;
    std::string m_raw;
};
