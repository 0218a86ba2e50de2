/*
 * Checks the engine's text helpers against tables of inputs and expected outputs: amounts written
 * in Chinese capital numerals (from text and from doubles), single digits and units, pinyin
 * initials of mixed text and of a two-byte code, the two sanitizing mappings, flag parsing, the
 * nth-occurrence search and number formatting without exponent form. Each table test loops over
 * its cases and streams the input into the failure message, so a failing row names itself.
 */
#include "engine/TextUtils.h"
#include "dataaccess/DbError.h"

#include <gtest/gtest.h>

namespace {

// Turns UTF-8 source literals, the Chinese expected texts among them, into QString so both sides
// of each comparison are QStrings.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

// Text input: an empty string reads as zero, "-0" yields only the sign word, and text with a
// thousands separator or a currency sign yields an empty result. The table ends at the widest
// numeric(28,6) amount and at 28 integer digits, the last unit the writer reaches.
TEST(AmountInWords, Table) {
    struct Case {
        const char* amount;
        const char* words;
    } cases[] = {
        {"0", "零元整"},
        {"", "零元整"},
        {"-0", "负"},
        {"0.05", "零伍分"},
        {"0.5", "伍角"},
        {".29", "贰角玖分"},
        {".57", "伍角柒分"},
        {".58", "伍角捌分"},
        {"10.10", "壹拾元壹角"},
        {"10.05", "壹拾元零伍分"},
        {"100", "壹佰元整"},
        {"1005.5", "壹仟零伍元伍角"},
        {"12.345", "壹拾贰元叁角肆分"}, // further decimals are dropped, not rounded
        {"100000", "壹拾万元整"},
        {"1000100", "壹佰万零壹佰元整"},
        {"1000000.01", "壹佰万元零壹分"},
        {"100010000", "壹亿零壹万元整"},
        {"-12.5", "负壹拾贰元伍角"},
        {"1,234.00", ""},
        {"￥12", ""},
        // The largest amount a numeric(28,6) column holds, to the fen.
        {"9999999999999999999999.99",
         "玖拾玖万亿亿玖仟玖佰玖拾玖亿亿玖仟玖佰玖拾玖万亿玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万"
         "玖仟玖佰玖拾玖元玖角玖分"},
        // 28 integer digits reach the last unit.
        {"1000000000000000000000000000", "壹仟亿亿亿元整"},
    };
    // The amount text goes into the failure message, so a failing row is named.
    for (const auto& c : cases)
        EXPECT_EQ(amountInWords(u(c.amount)), u(c.words)) << c.amount;
}

// The double overload: 1e15 must come out in full units, not from an exponent form, and 2.675,
// which a double holds slightly below its decimal value, is expected to read as eight fen.
TEST(AmountInWords, NumbersAreWrittenOutInFull) {
    EXPECT_EQ(amountInWords(0.57), u("伍角柒分"));
    EXPECT_EQ(amountInWords(0.0), u("零元整"));
    EXPECT_EQ(amountInWords(-1005.5), u("负壹仟零伍元伍角"));
    EXPECT_EQ(amountInWords(1e15), u("壹仟万亿元整")); // no exponent form
    EXPECT_EQ(amountInWords(2.675), u("贰元陆角捌分"));
}

// digitInWords gives a digit's numeral, an empty string for the decimal point and throws DbError
// for any other character; unitInWords is empty at index 3 and past 30.
TEST(AmountInWords, DigitsAndUnits) {
    EXPECT_EQ(digitInWords(QLatin1Char('7')), u("柒"));
    EXPECT_EQ(digitInWords(QLatin1Char('.')), QString());
    EXPECT_THROW(digitInWords(QLatin1Char('x')), DbError);
    EXPECT_EQ(unitInWords(3), QString());
    EXPECT_EQ(unitInWords(23), u("万亿亿"));
    EXPECT_EQ(unitInWords(30), u("仟"));
    EXPECT_EQ(unitInWords(31), QString());
}

// Letters come out upper-cased, spaces, digits and hyphens are kept, full-width symbols and
// characters outside GB2312 are dropped without shifting later letters, and the three level-2
// blanks each give a space.
TEST(PinyinInitials, MixedText) {
    struct Case {
        const char* text;
        const char* initials;
    } cases[] = {
        {"苹果 iPhone 6", "PG IPHONE 6"},
        {"（新）", "X"},      // full-width symbols are dropped
        {"参数a-1", "SSA-1"}, // 参 is the exception inside the C range
        {"亍夂齄", "CDZ"},    // level 2: letters from the table
        {"饣礻虍", "   "},    // the three blank positions of level 2
        {"丂苹𠀀果€", "PG"},  // outside GB2312: no letter, no shift
        {"盄", "B"},          // a GBK extension in a level-1 row
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pinyinInitials(u(c.text)), u(c.initials)) << c.text;
}

// Each case gives a high and a low byte and the letter expected for them, 0 meaning the code has
// no letter; a failure prints both bytes in hex.
TEST(PinyinInitials, LetterOfACode) {
    struct Case {
        unsigned char high, low;
        char letter;
    } cases[] = {
        {0xB0, 0xA1, 'A'}, {0xB0, 0xC4, 'A'}, {0xB0, 0xC5, 'B'}, {0xB2, 0xCE, 'S'},
        {0xD7, 0xFE, 'Z'}, {0xD8, 0xA1, 'C'}, {0xF7, 0xFE, 'Z'}, {0xE2, 0xBB, ' '},
        {0xB1, 0x40, 'B'}, {0xB2, 0x40, 0},   {0xD8, 0x40, 0},   {0xA3, 0xA8, 0},
        {0xF8, 0xA1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pinyinLetter(c.high, c.low), c.letter) << std::hex << int(c.high) << int(c.low);
}

// Of the twenty symbols in `all`, sanitizeText keeps * and #, drops ^ and ` and maps the rest to
// full-width or typographic forms; sanitizeTextLight also leaves . ( ) + - / as they are, so
// "1.5-2" survives it unchanged.
TEST(Sanitize, Mappings) {
    const QString all = u("'?.*%!#$&,()+-/@^~`\"");
    EXPECT_EQ(sanitizeText(all), u("‘？．*％！#￥＆，（）＋－／＠～“"));
    EXPECT_EQ(sanitizeTextLight(all), u("‘？.*％！#￥＆，()+-/＠～“"));
    EXPECT_EQ(sanitizeText(u("O'Neil")), u("O‘Neil"));
    EXPECT_EQ(sanitizeTextLight(u("1.5-2")), u("1.5-2"));
    EXPECT_EQ(sanitizeText(u("1.5-2")), u("1．5－2"));
}

// Only "0" and "False" (exactly) turn a flag off; an empty value is off unless the check
// says it is on (a switch that is on unless set off).
TEST(ToBool, Table) {
    struct Case {
        const char* text;
        bool byDefault;
        bool onWhenEmpty;
    };
    const Case cases[] = {
        {"", false, true}, {"0", false, false},  {"False", false, false}, {"1", true, true},
        {"2", true, true}, {"True", true, true}, {"false", true, true},   {"FALSE", true, true},
        {" ", true, true}, {"00", true, true},   {"0 ", true, true},      {"-1", true, true},
    };
    // Each text is checked three ways: the call without a second argument must behave exactly like
    // WhenEmpty::Off.
    for (const Case& c : cases) {
        EXPECT_EQ(toBool(u(c.text)), c.byDefault) << '"' << c.text << '"';
        EXPECT_EQ(toBool(u(c.text), WhenEmpty::Off), c.byDefault) << '"' << c.text << '"';
        EXPECT_EQ(toBool(u(c.text), WhenEmpty::On), c.onWhenEmpty) << '"' << c.text << '"';
    }
}

// posN returns a one-based position, hence the +1 against indexOf; it gives 0 when the text is
// absent, and asking for the fourth "order" of only two is expected to give the last one.
TEST(PosN, Occurrences) {
    const QString sql = u("select * from a order by x order by y");
    EXPECT_EQ(posN(u("order"), sql, 4), sql.lastIndexOf(u("order")) + 1);
    EXPECT_EQ(posN(u("order"), sql, 1), sql.indexOf(u("order")) + 1);
    EXPECT_EQ(posN(u("aa"), u("aaa"), 2), 2); // occurrences overlap
    EXPECT_EQ(posN(u("zz"), sql, 1), 0);
}

// Neither -0.0 nor 1e20 may come out in exponent or signed-zero form; roundedText rounds to the
// given places and drops trailing zeros, so 12.0 gives "12", and 1e21 + 0.4 still prints all 22
// digits.
TEST(NumberText, NeverInExponentForm) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},
        {12, "12"},
        {0, "0"},
        {-0.0, "0"},
        {-3.25, "-3.25"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {123456789.125, "123456789.125"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value), u(c.text)) << c.value;
    EXPECT_EQ(roundedText(3.145, 2), u("3.15"));
    EXPECT_EQ(roundedText(3.144999, 2), u("3.14"));
    EXPECT_EQ(roundedText(12.0, 2), u("12"));
    EXPECT_EQ(roundedText(1e21 + 0.4, 0), u("1000000000000000000000"));
}
