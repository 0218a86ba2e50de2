/*
 * Holds the page geometry and band list of a report template, and the tables that map band, object
 * and barcode kinds to stored names and display captions. Stored names are turned back into kinds
 * by their position in a name array, so each array lists its names in the order of the enum
 * values. Bands are kept ordered by kind, and addBand never creates a second band of a kind that
 * is already present. Template names are reduced to a bare base name and placed as XML files under
 * the program's report directory.
 */
#include "platform/widgets/report/ReportTemplate.h"

#include "platform/Paths.h"

#include <QFileInfo>
#include <algorithm>

namespace {

struct Paper {
    const char* name;
    double width, height;
};

// Paper sizes are in millimetres, given in portrait with width before height.
constexpr Paper papers[] = {
    {"A3", 297, 420}, {"A4", 210, 297},         {"A5", 148, 210},
    {"B5", 176, 250}, {"Letter", 215.9, 279.4},
};

// Name matching ignores case. The matching array index is cast straight to the enum, so an array's
// order must follow its enum.
template <typename Enum, std::size_t N>
bool fromName(const QString& name, const char* const (&names)[N], Enum& out) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) {
            out = static_cast<Enum>(i);
            return true;
        }
    }
    return false;
}

const char* const bandNames[] = {"title",       "pageHeader", "groupHeader", "masterData",
                                 "groupFooter", "summary",    "pageFooter"};
const char* const objectNames[] = {"text", "line", "frame", "picture", "barcode"};
const char* const barcodeNames[] = {"code39", "code128", "ean13", "ean8", "upca"};

} // namespace

double ReportPageSetup::pageWidth() const {
    // Landscape swaps the stored width and height. For example, A4 landscape is 297 mm wide and
    // 210 mm high.
    return orientation == PageOrientation::Portrait ? width : height;
}

double ReportPageSetup::pageHeight() const {
    return orientation == PageOrientation::Portrait ? height : width;
}

bool ReportPageSetup::setPaper(const QString& name) {
    // "Custom" keeps the current width and height, and only the paper name changes.
    if (name.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
        paper = QStringLiteral("Custom");
        return true;
    }
    for (const Paper& p : papers) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            // A known paper is stored under its canonical spelling, so "a4" becomes "A4". An
            // unknown name returns false and leaves the setup unchanged.
            paper = QLatin1String(p.name);
            width = p.width;
            height = p.height;
            return true;
        }
    }
    return false;
}

QString ReportTemplate::defaultFontFamily() {
    return QStringLiteral("Noto Sans CJK SC");
}

ReportTemplate ReportTemplate::empty() {
    ReportTemplate t;
    t.addBand(BandKind::PageHeader).height = 15;
    t.addBand(BandKind::MasterData).height = 8;
    t.addBand(BandKind::PageFooter).height = 10;
    return t;
}

ReportBand* ReportTemplate::band(BandKind kind) {
    for (ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

const ReportBand* ReportTemplate::band(BandKind kind) const {
    for (const ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

ReportBand& ReportTemplate::addBand(BandKind kind) {
    // At most one band of each kind: asking again returns the existing band, so callers can set
    // fields on the result either way.
    if (ReportBand* b = band(kind))
        return *b;
    ReportBand b;
    b.kind = kind;
    // The new band goes before the first band of a later kind, which keeps the list ordered by
    // BandKind without a full sort.
    const auto at = std::find_if(bands.begin(), bands.end(),
                                 [kind](const ReportBand& x) { return x.kind > kind; });
    return *bands.insert(at, b);
}

void ReportTemplate::sortBands() {
    // The stable sort keeps bands of equal kind in their existing relative order.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const ReportBand& a, const ReportBand& b) { return a.kind < b.kind; });
}

QString bandKindName(BandKind kind) {
    // The enum value indexes the name array directly, so it must lie within the array.
    return QLatin1String(bandNames[static_cast<int>(kind)]);
}

bool bandKindFromName(const QString& name, BandKind& kind) {
    return fromName(name, bandNames, kind);
}

QString bandKindCaption(BandKind kind) {
    switch (kind) {
    case BandKind::Title:
        return QStringLiteral("报表标题");
    case BandKind::PageHeader:
        return QStringLiteral("页眉");
    case BandKind::GroupHeader:
        return QStringLiteral("分组头");
    case BandKind::MasterData:
        return QStringLiteral("主数据");
    case BandKind::GroupFooter:
        return QStringLiteral("分组尾");
    case BandKind::Summary:
        return QStringLiteral("报表合计");
    case BandKind::PageFooter:
        return QStringLiteral("页脚");
    }
    return {};
}

QString objectKindName(ObjectKind kind) {
    return QLatin1String(objectNames[static_cast<int>(kind)]);
}

bool objectKindFromName(const QString& name, ObjectKind& kind) {
    return fromName(name, objectNames, kind);
}

QString objectKindCaption(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("文本");
    case ObjectKind::Line:
        return QStringLiteral("线条");
    case ObjectKind::Frame:
        return QStringLiteral("矩形框");
    case ObjectKind::Picture:
        return QStringLiteral("图片");
    case ObjectKind::Barcode:
        return QStringLiteral("条码");
    }
    return {};
}

QString barcodeKindName(BarcodeKind kind) {
    return QLatin1String(barcodeNames[static_cast<int>(kind)]);
}

bool barcodeKindFromName(const QString& name, BarcodeKind& kind) {
    return fromName(name, barcodeNames, kind);
}

QString barcodeKindCaption(BarcodeKind kind) {
    switch (kind) {
    case BarcodeKind::Code39:
        return QStringLiteral("Code 39");
    case BarcodeKind::Code128:
        return QStringLiteral("Code 128");
    case BarcodeKind::Ean13:
        return QStringLiteral("EAN-13");
    case BarcodeKind::Ean8:
        return QStringLiteral("EAN-8");
    case BarcodeKind::UpcA:
        return QStringLiteral("UPC-A");
    }
    return {};
}

const QList<BarcodeKind>& allBarcodeKinds() {
    static const QList<BarcodeKind> kinds = {BarcodeKind::Code39, BarcodeKind::Code128,
                                             BarcodeKind::Ean13, BarcodeKind::Ean8,
                                             BarcodeKind::UpcA};
    return kinds;
}

const QList<BandKind>& allBandKinds() {
    static const QList<BandKind> kinds = {
        BandKind::Title,       BandKind::PageHeader, BandKind::GroupHeader, BandKind::MasterData,
        BandKind::GroupFooter, BandKind::Summary,    BandKind::PageFooter};
    return kinds;
}

const QStringList& paperNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const Paper& p : papers)
            out << QLatin1String(p.name);
        // "Custom" is listed after the fixed papers, and the list is built once on first use.
        out << QStringLiteral("Custom");
        return out;
    }();
    return names;
}

QString reportTemplateName(const QString& fileOrName) {
    const QFileInfo info(fileOrName.trimmed());
    // Leading and trailing blanks are trimmed and any directory is dropped. A name with a suffix
    // loses only its last one: "dir/sales.xml" gives "sales", "sales.v2.xml" gives "sales.v2", and
    // "sales" stays "sales".
    return info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
}

QString reportTemplatePath(const QString& name) {
    // Both "sales" and "sales.xml" resolve to the same file, sales.xml, in the report folder under
    // programDir().
    return programDir() + QStringLiteral("/report/") + reportTemplateName(name) +
           QStringLiteral(".xml");
}
