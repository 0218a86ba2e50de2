/*
 * Text helpers: pinyin initials taken from each character's GBK bytes, a money amount spelled in
 * Chinese capital numerals, punctuation swapped for full-width forms, and small parsing and
 * formatting aids. pinyinInitials encodes one character at a time and passes each two-byte result
 * to pinyinLetter. pinyinLetter looks the code up in the level-1 ranges, the level-1 row table or
 * the level-2 strings. amountInWords turns its text into fen digits through fenDigits, then walks
 * them from the highest place, taking characters from digitInWords and unitInWords. sanitizeText
 * and sanitizeTextLight apply one shared replacement table.
 */
#include "engine/TextUtils.h"

#include "dataaccess/DbError.h"
#include "platform/Numeric.h"

#include <QLocale>
#include <QStringEncoder>
#include <cmath>
#include <iterator>

namespace {

// GB2312 level 1 is ordered by pinyin: each letter covers one range of codes.
struct Level1Range {
    unsigned from;
    unsigned to;
    char letter;
};

// Searched from the first entry; the first range that holds lead×256+trail answers.
constexpr Level1Range kLevel1[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB2CD, 'C'}, {0xB2CE, 0xB2CE, 'S'},
    {0xB2CF, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'}, {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'},
    {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'}, {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'},
    {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'}, {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'},
    {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'}, {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'},
    {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'}, {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'},
    {0xD4D1, 0xD7FE, 'Z'},
};

// Level-1 rows whose trail bytes outside A1..FE (GBK extensions) still take the row's letter.
struct RowLetter {
    unsigned char lead;
    char letter;
};

// Used only for a lead byte in B0..D7 whose trail byte lies outside A1..FE; a lead byte not listed
// gets no letter.
constexpr RowLetter kLevel1Rows[] = {
    {0xB1, 'B'}, {0xB3, 'C'}, {0xB5, 'D'}, {0xBA, 'H'}, {0xBC, 'J'}, {0xBD, 'J'}, {0xBE, 'J'},
    {0xC1, 'L'}, {0xC3, 'M'}, {0xC7, 'Q'}, {0xC9, 'S'}, {0xCA, 'S'}, {0xCC, 'T'}, {0xCF, 'X'},
    {0xD0, 'X'}, {0xD2, 'Y'}, {0xD3, 'Y'}, {0xD5, 'Z'}, {0xD6, 'Z'}, {0xD7, 'Z'},
};

// GB2312 level 2 (lead bytes D8..F7) is ordered by radical: one letter per character, for the
// trail bytes A1..FE in order.
constexpr const char* kLevel2[] = {
    "CJWGNSPGCGNESYPBTYYZDXYKYGTDJNMJQMBSGZSCYJSYYZPGKBZGYCYWYKGKLJSWKPJQHYZWDDZLSGMRYPYWWCCKZNKYD"
    "G", // D8
    "TTNJJEYKKZYTCJNMCYLQLYPYQFQRPZSLWBTGKJFYXJWZLTBNCXJJJJZXDTTSQZYCDXXHGCKBPHFFSSYYBGMXLPBYLLLHL"
    "X", // D9
    "SPZMYJHSOJNGHDZQYKLGJHXGQZHXQGKEZZWYSCSCJXYEYXADZPMDSSMZJZQJYZCDJEWQJBDZBXGZNZCPWHKXHQKMWFBPB"
    "Y", // DA
    "DTJZZKQHYLYGXFPTYJYYZPSZLFCHMQSHGMXXSXJJSDCSBBQBEFSJYHXWGZKPYLQBGLDLCCTNMAYDDKSSNGYCSGXLYZAYB"
    "N", // DB
    "PTSDKDYLHGYMYLCXPYCJNDQJWXQXFYYFJLEJBZRXCCQWQQSBZKYMGPLBMJRQCFLNYMYQMSQYRBCJTHZTQFRXQHXMJJCJL"
    "X", // DC
    "QGJMSHZKBSWYEMYLTXFSYDSGLYCJQXSJNQBSCTYHBFTDCYZDJWYGHQFRXWCKQKXEBPTLPXJZSRMEBWHJLBJSLYYSMDXLC"
    "L", // DD
    "QKXLHXJRZJMFQHXHWYWSBHTRXXGLHQHFNMCYKLDYXZPWLGGSMTCFPAJJZYLJTYANJGBJPLQGDZYQYAXBKYSECJSZNSLYZ"
    "H", // DE
    "ZXLZCGHPXZHZNYTDSBCJKDLZAYFMYDLEBBGQYZKXGLDNDNYSKJSHDLYXBCGHXYPKDQMMZNGMMCLGWZSZXZJFZNMLZZTHC"
    "S", // DF
    "YDBDLLSCDDNLKJYKJSYCJLKOHQASDKNHCSGANHDAASHTCPLCPQYBSDMPJLPCJOQLCDHJJYSPRCHNKNNLHLYYQYHWZPTCZ"
    "G", // E0
    "WWMZFFJQQQQYXACLBHKDJXDGMMYDJXZLLSYGXGKJRYWZWYCLZMSSJZLDBYDCPCXYHLXCHYZJQSQQAGMNYXPFRKSSBJLYX"
    "Y", // E1
    "SYGLNSCMHCWWMNZJJLXXHCHSYD "
    "CTXRYCYXBYHCSMXJSZNPWGPXXTAYBGAJCXLYSDCCWZOCWKCCSBNHCPDYZNFCYYTYCKX", // E2
    "KYBSQKKYTQQXFCWCHCYKELZQBSQYJQCCLMTHSYWHMKTLKJLYCXWHEQQHTQHZPQSQSCFYMMDMGBWHWLGSLLYSDLMLXPTHM"
    "J", // E3
    "HWLJZYHZJXHTXJLHXRSWLWZJCBXMHZQXSDZPMGFCSGLSXYMJSHXPJXWMYQKSMYPLRTHBXFTPMHYXLCHLHLZYLXGSSSSTC"
    "L", // E4
    "SLDCLRPBHZHXYYFHBBGDMYCNQQWLQHJJZYWJZYEJJDHPBLQXTQKWHLCHQXAGTLXLJXMSLXHTZKZJECXJCJNMFBYCSFYWY"
    "B", // E5
    "JZGNYSDZSQYRSLJPCLPWXSDWEJBJCBCNAYTWGMPABCLYQPCLZXSBNMSGGFNZJJBZSFZYNDXHPLQKZCZWALSBCCJXJYZHW"
    "K", // E6
    "YPSGXFZFCDKHJGXDLQFSGDSLQWZKXTMHSBGZMJZRGLYJBPMLMSXLZJQQHZSJCZYDJWBMJKLDDPMJEGXYHYLXHLQYQHKYC"
    "W", // E7
    "CJMYYXNATJHYCCXZPCQLBZWWYTWBQCMLPMYRJCCCXFPZNZZLJPLXXYZTZLGDLDCKLYRLZGQTGJHHGJLJAXFGFJZSLCFDQ"
    "Z", // E8
    "LCLGJDJCSNCLLJPJQDCCLCJXMYZFTSXGCGSBRZXJQQCTZHGYQTJQQLZXJYLYLBCYAMCSTYLPDJBYREGKJZYZHLYSZQLZN"
    "W", // E9
    "CZCLLWJQJJJKDGJZOLBBZPPGLGHTGZXYGHZMYCNQSYCYHBHGXKAMTXYXNBSKYZZGJZLQJDFCJXDYGJQJJPMGWGJJJPKQS"
    "B", // EA
    "GBMMCJSSCLPQPDXCDYYKYWCJDDYYGYWRHJRTGZNYQLDKLJSZZGZQZJGDYKSHPZMTLCPWNJAFYZDJCNMWESCYGLBTZCGMS"
    "S", // EB
    "LLYXQSXSBSJSBBGGGHFJLYPMZJNLYYWDQSHZXTYYWHMCYHYWDBXBTLMSYYYFSXJCSDXXLHJHF "
    "SXZQHFZMZCZTQCXZXRTT", // EC
    "DJHNNYZQQMNQDMMGLYDXMJGDHCDYZBFFALLZTDLTFXMXQZDNGWQDBDCZJDXBZGSQQDDJCMBKZFFXMKDMDSYYSZCMLJDSY"
    "N", // ED
    "SPRSKMKMPCKLGDBQTFZSWTFGGLYPLLJZHGJJGYPZLTCSMCNBTJBQFKTHBYZGKPBBYMTDSSXTBNPDKLEYCJNYCDYKZDDHQ"
    "H", // EE
    "SDZSCTARLLTKZLGECLLKJLQJAQNBDKKGHPJTZQKSECSHALQFMMGJNLYJBBTMLYZXDCJPLDLPCQDHZYCBZSCZBZMSLJFLK"
    "R", // EF
    "ZJSNFRGJHXPDHYJYBZGDLJCSEZGXLBLHYXTWMABCHECMWYJYZLLJJYHLGBDJLSLYGKDZPZXJYYZLWCXSZFGWYYDLYHCLJ"
    "S", // F0
    "CMBJHBLYZLYCBLYDPDQYSXQZBYTDKYYJYYCNRJMPDJGKLCLJBCTBJDDBBLBLCZQRPPXJCGLZCSHLTOLJNMDDDLNGKAQHQ"
    "H", // F1
    "JHYKHEZNMSHRP "
    "QQJCHGMFPRXHJGDYCHGHLYRZQLCYQJNZSQTKQJYMSZSWLCFQQQXYFGGYPTQWLMCRNFKKFSYYLQBMQAMM", // F2
    "MYXCTPSHCPTXXZZSMPHPSHMCLMLDQFYQXSZYJDJJZZHQPDSZGLSTJBCKBXYQZJSGPSXQZQZRQTBDKYXZKHHGFLBCSMDLD"
    "G", // F3
    "DZDBLZYYCXNNCSYBZBFGLZZXSWMSCCMQNJQSBDQSJTXXMBLTXZCLZSHZCXRQJGJYLXZFJPHYXZQQYDFQJJLZZNZJCDGZY"
    "G", // F4
    "CTXMZYSCTLKPHTXHTLBJXJLXSCDQXCBBTJFQZFSLTJBTKQBXXJJLJCHCZDBZJDCZJDCPRNPQCJPFCZLCLZXBDMXMPHJSG"
    "Z", // F5
    "GSZZQLYLWTJPFSYASMCJBTZYYCWMYTCSJJLQCQLWZMALBXYFBPNLSFHTGJWEJJXXGLLJSTGSHJQLZFKCGNNDSZFDEQFHB"
    "S", // F6
    "AQTGYLBXMMYGSZLDYDQMJJRGBJTKGDHGKBLQKBDMBYLXWCXYTTYBKMRTJZXQJBHLMHMJJZMQASLDCYXYQDLQCAFYWYXQH"
    "Z", // F7
};

} // namespace

// Answers 0 for no letter: a lead byte outside B0..F7, a level-1 code in no range, a level-1 row
// missing from kLevel1Rows, or a level-2 trail byte outside A1..FE.
char pinyinLetter(unsigned char high, unsigned char low) {
    if (high >= 0xB0 && high <= 0xD7) {
        if (low >= 0xA1 && low <= 0xFE) {
            const unsigned code = high * 256u + low;
            for (const auto& r : kLevel1)
                if (code >= r.from && code <= r.to)
                    return r.letter;
            return 0;
        }
        for (const auto& r : kLevel1Rows)
            if (r.lead == high)
                return r.letter;
        return 0;
    }
    if (high >= 0xD8 && high <= 0xF7) {
        if (low >= 0xA1 && low <= 0xFE)
            return kLevel2[high - 0xD8][low - 0xA1];
        return 0;
    }
    return 0;
}

QString pinyinInitials(const QString& text) {
    // Character by character, so that a character outside GB2312 (a GBK extension, or one
    // GBK lacks) can never shift the byte pairs of the characters after it.
    QString out;
    QStringEncoder gbk("GBK");
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        const QChar c = *it;
        // ASCII is kept and upper-cased, so digits and punctuation pass through and lowercase
        // letters become capitals.
        if (c.unicode() < 0x80) {
            out += c.toUpper();
            continue;
        }
        QString one(c);
        // A surrogate pair is encoded as one character; a high surrogate at the very end is
        // encoded alone.
        if (c.isHighSurrogate() && std::next(it) != text.cend()) {
            ++it;
            one += *it;
        }
        // A character GBK lacks comes out as one substitute byte.
        const QByteArray bytes = gbk.encode(one);
        // Only two-byte results can be GB codes; any other length adds nothing.
        if (bytes.size() != 2)
            continue;
        const auto high = static_cast<unsigned char>(bytes.at(0));
        const auto low = static_cast<unsigned char>(bytes.at(1));
        if (high < 0xA0)
            continue; // GBK/3 extension characters: no letter
        if (const char letter = pinyinLetter(high, low))
            out += QLatin1Char(letter);
    }
    return out;
}

// Answers the capital numeral of an ASCII digit; '.' answers empty, and any other character raises
// DbError.
QString digitInWords(QChar digit) {
    static const char16_t* const kDigits[] = {u"零", u"壹", u"贰", u"叁", u"肆",
                                              u"伍", u"陆", u"柒", u"捌", u"玖"};
    if (digit == QLatin1Char('.'))
        return QString();
    if (digit >= QLatin1Char('0') && digit <= QLatin1Char('9'))
        return QString::fromUtf16(kDigits[digit.unicode() - u'0']);
    throw DbError(QStringLiteral("“%1”不是有效的数字").arg(digit));
}

// Place 1 is fen, 2 jiao and 3 the yuan place (empty, since amountInWords writes 元 itself),
// followed by 拾 佰 仟 with a group word every four places; outside 1..30 the answer is empty.
QString unitInWords(int position) {
    static const char16_t* const kUnits[] = {
        u"分", u"角", u"",       u"拾", u"佰",   u"仟", u"万",     u"拾", u"佰",   u"仟",
        u"亿", u"拾", u"佰",     u"仟", u"万亿", u"拾", u"佰",     u"仟", u"亿亿", u"拾",
        u"佰", u"仟", u"万亿亿", u"拾", u"佰",   u"仟", u"亿亿亿", u"拾", u"佰",   u"仟"};
    if (position < 1 || position > 30)
        return QString();
    return QString::fromUtf16(kUnits[position - 1]);
}

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The amount as a digit string whose last two digits are jiao and fen.
QString fenDigits(const QString& s) {
    bool ok = false;
    double x = s.toDouble(&ok);
    if (!ok)
        x = 0;
    // Example: ".5" takes the fraction "5", padded to "50", and answers "50"; "0" answers "0".
    if (s.size() < 4 && x < 1) {
        // A text of at most three characters below one: "0", ".5", "0.5", ".05", ".", "".
        const qsizetype point = s.indexOf(QLatin1Char('.'));
        QString fraction = point < 0 ? QString() : s.mid(point + 1);
        fraction = (fraction + QStringLiteral("00")).left(2);
        // toInt drops a leading zero, so ".05" answers "5".
        return QString::number(fraction.toInt());
    }
    // Leading zeros are dropped so the first digit is the highest place; "0012.3" becomes "1230".
    qsizetype lead = 0;
    while (lead < s.size() && s.at(lead) == QLatin1Char('0'))
        ++lead;
    const QString rest = s.mid(lead);
    const qsizetype point = rest.indexOf(QLatin1Char('.'));
    if (point < 0)
        return rest + QStringLiteral("00");
    const QString before = rest.left(point);
    const QString after = rest.mid(point + 1);
    if (after.isEmpty())
        return before + QStringLiteral("00");
    if (after.size() == 1)
        return before + after + QLatin1Char('0');
    // Decimals past the second are cut, not rounded: "1.239" gives "123".
    return before + after.left(2);
}

} // namespace

// Answers empty for any character other than ASCII digits and '.', checked after one leading '-',
// which becomes 负.
QString amountInWords(const QString& amount) {
    QString s = amount;
    QString prefix;
    if (s.startsWith(QLatin1Char('-'))) {
        prefix = QStringLiteral("负");
        s.remove(0, 1);
    }
    for (const QChar c : s)
        if (!isAsciiDigit(c) && c != QLatin1Char('.'))
            return QString();

    const QString t = fenDigits(s);
    const qsizetype n = t.size();
    QString words;
    bool pendingZero = false;
    // Whether the current group of four still owes its group word: set after a non-zero digit
    // below a group place, cleared once the word is written.
    bool groupUnitDue = true;
    // u is the place of digit i, counted from the fen end. Example: "1005.30" gives "100530": 壹仟,
    // two zeros pending, 零伍, 元 at place 3, then 叁角, with the trailing zero dropped, so "壹仟零伍元叁角".
    for (qsizetype i = 0; i < n; ++i) {
        const int u = static_cast<int>(n - i);
        // Places 7, 11, 15 and so on carry the group words 万, 亿, 万亿. A zero there still writes the
        // word when the group is owed it, so "100000" gives 壹拾万元整.
        const bool groupEnd = u > 4 && (u + 1) % 4 == 0; // 万, 亿, 万亿 ... positions
        const QChar d = t.at(i);
        if (d != QLatin1Char('0')) {
            if (pendingZero)
                words += QStringLiteral("零");
            words += digitInWords(d) + unitInWords(u);
            pendingZero = false;
            groupUnitDue = !groupEnd;
        } else {
            pendingZero = true;
            if (groupEnd && groupUnitDue) {
                words += unitInWords(u);
                pendingZero = false;
                groupUnitDue = false;
            }
        }
        // A zero pending from the integer places is dropped at 元, but a zero jiao still puts 零
        // before the fen: "10.05" gives 壹拾元零伍分.
        if (u == 3) {
            words += QStringLiteral("元");
            pendingZero = false;
        }
    }
    // 整 is added only when both jiao and fen are zero.
    if (t.endsWith(QStringLiteral("00")))
        words += QStringLiteral("整");
    words.prepend(prefix);
    // Zero amounts end here: "0" and "0.00" both answer 零元整.
    if (words.isEmpty() || words == QStringLiteral("整"))
        words = QStringLiteral("零元整");
    return words;
}

QString amountInWords(double amount) {
    if (!std::isfinite(amount))
        return QString();
    // Rounded to fen first; a result of "-0.00" is written as zero so that no 负 is prefixed.
    QString text = QString::number(roundTo(amount, 2), 'f', 2);
    if (text == QStringLiteral("-0.00"))
        text = QStringLiteral("0.00");
    return amountInWords(text);
}

namespace {

struct Mapping {
    char16_t from;
    const char16_t* to;
};

// The replacements of sanitizeText, in the order they are applied.
constexpr Mapping kSanitize[] = {
    {u'\'', u"\u2018"}, {u'?', u"？"}, {u'.', u"．"}, {u'*', u"*"},  {u'%', u"％"},
    {u'!', u"！"},      {u'#', u"#"},  {u'$', u"￥"}, {u'&', u"＆"}, {u',', u"，"},
    {u'(', u"（"},      {u')', u"）"}, {u'+', u"＋"}, {u'-', u"－"}, {u'/', u"／"},
    {u'@', u"＠"},      {u'^', u""},   {u'~', u"～"}, {u'`', u""},   {u'"', u"\u201C"},
};

// Each mapping replaces every occurrence in table order; light mode skips . * ( ) + - / and leaves
// them as they are.
QString applyMappings(QString text, bool light) {
    for (const auto& m : kSanitize) {
        if (light && QStringView(u".*()+-/").contains(QChar(m.from)))
            continue;
        text.replace(QChar(m.from), QString::fromUtf16(m.to), Qt::CaseInsensitive);
    }
    return text;
}

} // namespace

QString sanitizeText(const QString& text) {
    return applyMappings(text, false);
}

QString sanitizeTextLight(const QString& text) {
    return applyMappings(text, true);
}

// Empty text answers according to whenEmpty; otherwise only exactly "0" and "False" are false, so
// "false" and " 0" are true.
bool toBool(const QString& text, WhenEmpty whenEmpty) {
    if (text.isEmpty())
        return whenEmpty == WhenEmpty::On;
    return text != u"0" && text != u"False";
}

// Sums each match's offset plus one, giving the one-based position of the n-th occurrence of sub.
// With fewer matches it answers the position of the last one found, and 0 when there is none or n
// ≤ 0. Example: "," in "a,b,c" with n 2 answers 4.
int posN(const QString& sub, const QString& text, int n) {
    int sum = 0;
    QString rest = text;
    while (n > 0) {
        const qsizetype at = rest.indexOf(sub);
        if (at < 0)
            break;
        rest = rest.mid(at + 1);
        sum += static_cast<int>(at) + 1;
        --n;
    }
    return sum;
}

QString numberText(double value) {
    // Zero, negative zero included, and non-finite values answer "0"; any other value takes the
    // fewest digits that read back as the same double, with no exponent.
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString roundedText(double value, int decimals) {
    return numberText(roundTo(value, decimals));
}

// With an owner, it appends the owner to binds and answers the a_name condition. With none, it
// answers empty and binds nothing, so the caller's bind order stays in line with the text.
QString ownerCondition(const QString& owner, QVariantList& binds) {
    if (owner.isEmpty())
        return QString();
    binds << owner;
    return QStringLiteral(" and a_name=?");
}
