/*
 * Builds the fixtures the report tests share: small factories for text, shape and barcode objects,
 * an in-memory PNG, a five-band sales template and the data that goes with it. The template and
 * the data are meant to be used together. documentTemplate's master band names the dataset that
 * salesData registers. Its bracketed names comName, khName, jhDate and yf are the variables
 * salesData sets. salesLines supplies rows whose four columns are the fields the master band
 * reads.
 */
#pragma once

#include "platform/report/ReportData.h"
#include "platform/widgets/report/ReportTemplate.h"

#include <QBuffer>
#include <QImage>

// Templates and data the report tests share.
namespace reporttest {

// Every text object gets the template's default font family at size 10, so tests comparing
// templates differ only in what they set on the returned copy.
inline ReportObject text(const QRectF& r, const QString& content, HAlign align = HAlign::Left) {
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = r;
    o.text = content;
    o.font.family = ReportTemplate::defaultFontFamily();
    o.font.size = 10;
    o.hAlign = align;
    return o;
}

// Only kind and rect are set; every other field keeps ReportObject's defaults.
inline ReportObject shape(ObjectKind kind, const QRectF& r) {
    ReportObject o;
    o.kind = kind;
    o.rect = r;
    return o;
}

// The barcode's value is stored in text, the same field text objects use for their content, and it
// gets the same default font as a text object.
inline ReportObject barcode(const QRectF& r, const QString& value, BarcodeKind kind) {
    ReportObject o = shape(ObjectKind::Barcode, r);
    o.font.family = ReportTemplate::defaultFontFamily();
    o.font.size = 10;
    o.barcode = kind;
    o.text = value;
    return o;
}

// An 8 by 4 image encoded as PNG into a byte array, ready for a Picture object's image field.
inline QByteArray smallPng() {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A sales document: title, column captions, one line per row, totals, page numbers.
inline ReportTemplate documentTemplate() {
    ReportTemplate t;
    ReportBand& title = t.addBand(BandKind::Title);
    title.height = 20;
    ReportObject heading =
        text({0, 0, 190, 10}, QStringLiteral("[comName]商品销售单"), HAlign::Center);
    heading.font.size = 16;
    heading.font.bold = true;
    title.objects << heading << text({0, 12, 90, 6}, QStringLiteral("客户：[khName]"))
                  << text({100, 12, 90, 6}, QStringLiteral("日期：[jhDate]"));

    ReportBand& header = t.addBand(BandKind::PageHeader);
    header.height = 8;
    const QStringList captions = {QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                  QStringLiteral("数量"), QStringLiteral("金额")};
    // Column lefts and widths: 0+40=40, 40+80=120, 120+30=150, 150+40=190, so the four columns
    // touch and together span 190, the heading's width.
    const double xs[] = {0, 40, 120, 150};
    const double ws[] = {40, 80, 30, 40};
    for (int i = 0; i < 4; ++i) {
        ReportObject c = text({xs[i], 0, ws[i], 8}, captions[i], HAlign::Center);
        c.borders = BorderAll;
        c.font.bold = true;
        header.objects << c;
    }

    ReportBand& master = t.addBand(BandKind::MasterData);
    master.height = 6;
    // Must be the name salesData passes to setDataset, and the prefix of every field below.
    master.dataset = QStringLiteral("frxDBDataset1");
    const QStringList fields = {
        QStringLiteral("[frxDBDataset1.\"g_sn\"]"), QStringLiteral("[frxDBDataset1.\"g_name\"]"),
        QStringLiteral("[frxDBDataset1.\"ls_sl\"]"), QStringLiteral("[frxDBDataset1.\"ls_zje\"]")};
    for (int i = 0; i < 4; ++i) {
        ReportObject c =
            text({xs[i], 0, ws[i], 6}, fields[i], i >= 2 ? HAlign::Right : HAlign::Left);
        c.borders = BorderAll;
        if (i == 3)
            c.format = QStringLiteral("#,0.00;-#,0.00");
        master.objects << c;
    }

    ReportBand& summary = t.addBand(BandKind::Summary);
    summary.height = 8;
    ReportObject total = text(
        {120, 0, 70, 8}, QStringLiteral("合计：[SUM(frxDBDataset1.\"ls_zje\")]"), HAlign::Right);
    total.format = QStringLiteral("#,0.00;-#,0.00");
    summary.objects << total << text({0, 0, 100, 8}, QStringLiteral("大写：[yf]"));

    ReportBand& footer = t.addBand(BandKind::PageFooter);
    footer.height = 8;
    footer.objects << text({0, 0, 190, 8}, QStringLiteral("第[Page]页 共[TotalPages]页"),
                           HAlign::Center);
    return t;
}

// Rows of the sales lines: g_sn, g_name, ls_sl, ls_zje.
inline ReportTable salesLines(int count) {
    ReportTable t;
    t.columns = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("ls_sl"),
                 QStringLiteral("ls_zje")};
    // Row i gets code 1001 followed by i padded to four digits (i=7 gives 10010007), quantity i
    // and amount i*10.5, so three rows sum to 10.5+21+31.5=63. A count of zero or less leaves the
    // columns with no rows.
    for (int i = 1; i <= count; ++i)
        t.rows << QVariantList{QStringLiteral("1001%1").arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("商品%1").arg(i), i, i * 10.5};
    return t;
}

inline ReportData salesData(int rows) {
    ReportData d;
    d.setDataset(QStringLiteral("frxDBDataset1"), salesLines(rows));
    d.setVariable(QStringLiteral("comName"), QStringLiteral("华夏贸易"));
    d.setVariable(QStringLiteral("khName"), QStringLiteral("张三"));
    d.setVariable(QStringLiteral("jhDate"), QStringLiteral("2024-05-06"));
    d.setVariable(QStringLiteral("yf"), QStringLiteral("壹佰元整"));
    return d;
}

} // namespace reporttest
