#pragma once

#include <QString>
#include <QVariantList>

// Pure text routines shared by every window. None of them touches the database.

// The short code (简码) of a name: each GB2312 Chinese character becomes the upper-case
// initial of its pinyin, ASCII stays (letters in upper case), full-width symbols and
// characters outside GB2312 are dropped. 苹果 iPhone 6 gives "PG IPHONE 6".
QString pinyinInitials(const QString& text);

// The initial letter of one double-byte GBK character (lead byte, trail byte), or 0 when
// the character has none. Level-2 characters may give a blank.
char pinyinLetter(unsigned char high, unsigned char low);

// An amount in capital Chinese numerals for printed documents (人民币大写): "100" gives
// 壹佰元整, "-12.5" gives 负壹拾贰元伍角. Digits beyond the fen are dropped, not rounded.
// A text that is not a plain decimal ("1,234.00", "￥12") gives the empty text.
QString amountInWords(const QString& amount);
// The same for a number: rounded to the fen and written out in full, never in exponent form.
QString amountInWords(double amount);

// The capital numeral of a digit ("." gives the empty text); any other character raises
// DbError.
QString digitInWords(QChar digit);
// The place unit of a digit counted from the right of the fen-based digit string (1 = 分,
// 2 = 角, 3 = the yuan digit, 4 = 拾 ... up to 30); empty outside that range.
QString unitInWords(int position);

// User text bound for a statement: SQL-sensitive ASCII punctuation becomes its full-width
// form (' ? . % ! $ & , ( ) + - / @ ~ "), ^ and ` are removed.
QString sanitizeText(const QString& text);
// The same, but . * ( ) + - / stay as they are.
QString sanitizeTextLight(const QString& text);

// What an empty flag reads as: off, or on for a switch that is on unless it is set off.
enum class WhenEmpty { Off, On };
// The truth of a parameter or flag: false for "0" and "False" (exactly), true for any other
// value; an empty value reads as whenEmpty says (off unless the flag's check says on).
bool toBool(const QString& text, WhenEmpty whenEmpty = WhenEmpty::Off);

// The 1-based position in text of the n-th occurrence of sub (occurrences may overlap), of
// the last one found when there are fewer, or 0 when there is none.
int posN(const QString& sub, const QString& text, int n);

// A number as the shortest decimal text that reads back as the same value: "12.5", "12",
// "0", "100000000000000000000"; never in exponent form.
QString numberText(double value);

// A number rounded to the given decimals by the system's rule, as the shortest decimal text
// ("3.15", "12", "0").
QString roundedText(double value, int decimals);

// The condition that limits lines to one operator's, " and a_name=?" with the operator's name
// appended to binds; '' (every operator's lines) for an empty name.
QString ownerCondition(const QString& owner, QVariantList& binds);
