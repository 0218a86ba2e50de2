#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// A report template: a page, bands stacked on it, objects inside the bands. All lengths are
// millimetres; an object's rectangle is relative to the top-left corner of its band.

enum class BandKind {
    Title,
    PageHeader,
    GroupHeader,
    MasterData,
    GroupFooter,
    Summary,
    PageFooter
};
enum class ObjectKind { Text, Line, Frame, Picture, Barcode };
enum class BarcodeKind { Code39, Code128, Ean13, Ean8, UpcA };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Sides of a text's border.
enum BorderSide {
    BorderLeft = 1,
    BorderTop = 2,
    BorderRight = 4,
    BorderBottom = 8,
    BorderAll = 15
};

struct ReportFont {
    QString family;
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const ReportFont&, const ReportFont&) = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect; // mm, inside the band
    // Text: literal text with [variable], [dataset."field"], [Page], [TotalPages], [Line],
    // [Date], [SUM(dataset."field")] and [COUNT(dataset)]. Barcode: the value to encode.
    // Picture: an optional file name expression.
    QString text;
    QString format; // display format of the numbers the expressions give
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    bool wordWrap = false;
    int borders = 0;        // BorderSide flags (texts)
    double lineWidth = 0.5; // points: lines, frames and borders
    BarcodeKind barcode = BarcodeKind::Code128;
    bool showText = true;   // barcode: print the human-readable text
    QByteArray image;       // picture: embedded PNG data
    bool keepAspect = true; // picture
    friend bool operator==(const ReportObject&, const ReportObject&) = default;
};

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    double height = 10;     // mm
    QString dataset;        // master data: the dataset it repeats over
    QString condition;      // group header: the expression whose change starts a group
    int columns = 1;        // master data: labels side by side
    double columnWidth = 0; // mm; 0 shares the page width
    QList<ReportObject> objects;
    friend bool operator==(const ReportBand&, const ReportBand&) = default;
};

enum class PageOrientation { Portrait, Landscape };

struct ReportPageSetup {
    QString paper = QStringLiteral("A4"); // A3, A4, A5, B5, Letter or Custom
    double width = 210;                   // mm, portrait; set for Custom, derived otherwise
    double height = 297;
    PageOrientation orientation = PageOrientation::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    // The page as laid out, orientation applied.
    double pageWidth() const;
    double pageHeight() const;
    double printableWidth() const { return pageWidth() - marginLeft - marginRight; }
    // Sets width and height from a named paper; false for an unknown name.
    bool setPaper(const QString& name);
    friend bool operator==(const ReportPageSetup&, const ReportPageSetup&) = default;
};

struct ReportTemplate {
    ReportPageSetup page;
    QList<ReportBand> bands; // kept in BandKind order, at most one of each kind

    // The font new objects get: Arial has no Chinese glyphs, so a CJK face.
    static QString defaultFontFamily();
    static ReportTemplate empty();

    ReportBand* band(BandKind kind);
    const ReportBand* band(BandKind kind) const;
    // Adds a band of that kind (if missing) at its place; returns it.
    ReportBand& addBand(BandKind kind);
    void sortBands();
    friend bool operator==(const ReportTemplate&, const ReportTemplate&) = default;
};

// Names of the kinds in the file, and their captions in the designer.
QString bandKindName(BandKind kind);
bool bandKindFromName(const QString& name, BandKind& kind);
QString bandKindCaption(BandKind kind);
QString objectKindName(ObjectKind kind);
bool objectKindFromName(const QString& name, ObjectKind& kind);
QString objectKindCaption(ObjectKind kind);
QString barcodeKindName(BarcodeKind kind);
bool barcodeKindFromName(const QString& name, BarcodeKind& kind);
QString barcodeKindCaption(BarcodeKind kind);
const QList<BarcodeKind>& allBarcodeKinds();
const QList<BandKind>& allBandKinds();
const QStringList& paperNames();

// The file of a template: programDir()/report/<name>.xml. A name given with an extension
// (the ".fr3" names the parameters hold) is taken without it.
QString reportTemplatePath(const QString& name);
QString reportTemplateName(const QString& fileOrName);
