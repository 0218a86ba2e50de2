/*
 * Checks a value against the chosen barcode kind and has libzint turn it into vector bars and text
 * labels. EAN and UPC values are checked and stripped of their check digit before encoding, Code
 * 39 and Code 128 values are checked character by character, and any failure returns a symbol
 * whose only content is the error text. The zint symbol is held by a unique_ptr with ZintDeleter,
 * so every return after it is created frees it.
 */
#include "platform/widgets/report/ReportBarcode.h"

#include <zint.h>

#include <memory>

namespace {

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// An empty string passes this test; eanData's length check rejects it.
bool allDigits(const QString& s) {
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The EAN/UPC check digit of the digits before it.
int checkDigit(const QString& digits) {
    // Weights alternate 3, 1, 3 … starting from the rightmost data digit. For 1234567: 7·3 + 6 +
    // 5·3 + 4 + 3·3 + 2 + 1·3 = 60, so the check digit is (10 − 0) % 10 = 0.
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits.at(i).unicode() - '0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return (10 - sum % 10) % 10;
}

// Validates an EAN/UPC value of `length` digits (or one fewer, without the check digit) and
// returns the digits without the check digit.
QString eanData(const QString& caption, const QString& value, int length, QString& error) {
    // Accepts either the full length or one digit fewer; anything else, including non-digits, is
    // an error naming both allowed lengths.
    if (!allDigits(value) || (value.size() != length && value.size() != length - 1)) {
        error = QStringLiteral("%1 条码应为%2或%3位数字：%4")
                    .arg(caption)
                    .arg(length - 1)
                    .arg(length)
                    .arg(value);
        return {};
    }
    const QString data = value.left(length - 1);
    // A check digit, when given, must match the one computed from the digits before it. Only the
    // data digits are returned, so zint adds the check digit itself.
    if (value.size() == length && value.at(length - 1).unicode() - '0' != checkDigit(data)) {
        error = QStringLiteral("%1 条码的校验位不正确：%2（应为%3）")
                    .arg(caption, value)
                    .arg(checkDigit(data));
        return {};
    }
    return data;
}

} // namespace

BarcodeSymbol encodeBarcode(BarcodeKind kind, const QString& value, bool showText) {
    BarcodeSymbol out;
    const QString caption = barcodeKindCaption(kind);
    // An empty value is rejected before any kind-specific checks.
    if (value.isEmpty()) {
        out.error = QStringLiteral("%1 条码的内容为空").arg(caption);
        return out;
    }
    QString data = value;
    // Code 128 keeps this default symbology. The EAN and UPC cases store an error in out.error
    // instead of returning, so the ok() test below stops them.
    int symbology = BARCODE_CODE128;
    switch (kind) {
    case BarcodeKind::Code39: {
        static const QString allowed =
            QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
        for (const QChar c : value) {
            if (!allowed.contains(c)) {
                out.error = QStringLiteral("Code 39 条码不能编码字符“%1”：%2").arg(c).arg(value);
                return out;
            }
        }
        symbology = BARCODE_CODE39;
        break;
    }
    case BarcodeKind::Code128:
        for (const QChar c : value) {
            // Code 128 accepts only code points from 0x20 to 0xFF; control characters and anything
            // beyond Latin-1 are rejected.
            if (c.unicode() > 0xFF || c.unicode() < 0x20) {
                out.error = QStringLiteral("Code 128 条码不能编码字符“%1”：%2").arg(c).arg(value);
                return out;
            }
        }
        break;
    case BarcodeKind::Ean13:
        data = eanData(caption, value, 13, out.error);
        symbology = BARCODE_EANX;
        break;
    case BarcodeKind::Ean8:
        data = eanData(caption, value, 8, out.error);
        symbology = BARCODE_EANX;
        break;
    case BarcodeKind::UpcA:
        data = eanData(caption, value, 12, out.error);
        symbology = BARCODE_UPCA;
        break;
    }
    if (!out.ok())
        return out;

    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbology;
    // The data is passed as UTF-8 in Unicode mode, so a Latin-1 character above 0x7F arrives as
    // two bytes that zint decodes back to one character.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
        static_cast<int>(bytes.size()), 0);
    // zint return codes below ZINT_ERROR are warnings and are accepted. Errors carry zint's own
    // message text in the returned error.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        out.error = QStringLiteral("%1 条码不能编码“%2”：%3")
                        .arg(caption, value, QString::fromLatin1(symbol->errtxt));
        return out;
    }
    const zint_vector* v = symbol->vector;
    out.width = v->width;
    out.height = v->height;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            out.bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_string* s = v->strings; s; s = s->next) {
        BarcodeSymbol::Label l;
        l.size = s->fsize;
        // The label's byte length is taken from zint rather than from a terminator.
        l.text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        l.anchor = QPointF(s->x, s->y);
        l.halign = s->halign;
        out.labels.append(l);
    }
    return out;
}
