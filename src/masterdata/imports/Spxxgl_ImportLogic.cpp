/*
 * Goods import target that stages sheet rows for preview and then writes them into the goods
 * catalogue with their opening stock. Staging shows only each row's number and name. beginImport
 * loads existing numbers and names, the code lists, column widths, the default supplier and a
 * fresh opening writer. importRow checks each row through Cells and failure, derives the average
 * cost, purchase price and total, inserts the goods and opening stock, and adds unknown units,
 * specs, colours and shelves. endImport then clears month balances from today. The calls must run
 * as beginImport, importRow per row, then endImport.
 */
#include "masterdata/imports/Spxxgl_ImportLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/MonthBalances.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

#include <QDate>
#include <QSqlRecord>

#include <array>
#include <cmath>

namespace {

const QString kGoods = QStringLiteral("jxc_goods");
const QString kDefaultShelf = QStringLiteral("默认货架");

// The fields of the goods catalogue the import reads (零售价 is offered but not read).
enum Field {
    FSn,
    FName,
    FUnit,
    FSpec,
    FColour,
    FJj,
    FSj,
    FSj1,
    FSj2,
    FSj3,
    FSj4,
    FSj5,
    FPjjj,
    FHyj,
    FZdkc,
    FKc,
    FSptm,
    FShelf,
    FSccs,
    FBz,
    FieldCount
};

// The ids follow the Field enumerators in order, so fieldIds()[f] is the column id of field f; the
// enum and this list must stay in step.
const std::array<QString, FieldCount>& fieldIds() {
    static const std::array<QString, FieldCount> ids{
        QStringLiteral("g_sn"),    QStringLiteral("g_name"),     QStringLiteral("dw_name"),
        QStringLiteral("gg_name"), QStringLiteral("color_name"), QStringLiteral("g_jj"),
        QStringLiteral("g_sj"),    QStringLiteral("g_sj1"),      QStringLiteral("g_sj2"),
        QStringLiteral("g_sj3"),   QStringLiteral("g_sj4"),      QStringLiteral("g_sj5"),
        QStringLiteral("g_pjjj"),  QStringLiteral("g_hyj"),      QStringLiteral("g_zdkc"),
        QStringLiteral("g_kc"),    QStringLiteral("g_sptm"),     QStringLiteral("hj_name"),
        QStringLiteral("g_sccs"),  QStringLiteral("g_bz")};
    return ids;
}

// Prices and quantities: a cell that is not empty must be a number.
constexpr std::array kNumericFields{FJj,  FSj,   FSj1, FSj2,  FSj3, FSj4,
                                    FSj5, FPjjj, FHyj, FZdkc, FKc};
// Texts that must fit their column (the name is cut to 64 characters instead).
constexpr std::array kTextFields{FSptm, FUnit, FSpec, FColour, FShelf, FSccs, FBz};

// Replaces each ASCII single quote with a typographic quote mark. Numbers and names pass through
// it before they are shown, compared or stored.
QString quoteFree(QString text) {
    return text.replace(QLatin1Char('\''), QStringLiteral("‘"));
}

// Collects the first column of a query after foldedText, so later membership tests compare folded
// forms.
QSet<QString> foldedColumn(const QString& sql) {
    QSet<QString> out;
    for (const QSqlRecord& r : selectRecords(sql))
        out.insert(foldedText(variantText(r.value(0))));
    return out;
}

// Returns the caption of a goods field, filled once from the catalogue on the first call; an id
// without a caption falls back to the id itself. If the catalogue gives no fields, the cache stays
// empty and is read again on the next call.
QString captionOf(const QString& field) {
    static QHash<QString, QString> captions;
    if (captions.isEmpty())
        for (const ImportField& f : catalogueFields(kGoods))
            captions.insert(f.id, f.caption);
    return captions.value(field, field);
}

} // namespace

QList<ImportField> GoodsImportTarget::fields() const {
    return catalogueFields(kGoods);
}

// With auto-numbering the preview counts up from the class's next number read as a 64-bit integer;
// a number that does not parse starts the count at 0.
void GoodsImportTarget::beginStaging() {
    m_previewSerial =
        settings.autoNumber ? newGoodsSn(QString::number(settings.classCid)).toLongLong() : 0;
}

std::optional<StagedRow> GoodsImportTarget::stageRow(const ImportRow& row) {
    QString number;
    // The preview number is used up before the name check, so a row dropped for a missing name
    // still skips a number.
    if (settings.autoNumber)
        number = QString::number(m_previewSerial++);
    else
        number = row.trimmed(QStringLiteral("g_sn"));
    const QString name = row.trimmed(QStringLiteral("g_name"));
    // A row without a name is not staged at all.
    if (name.isEmpty())
        return std::nullopt;
    // A row whose sheet number is empty is shown with six dashes instead of a number.
    if (number.isEmpty())
        number = QStringLiteral("------");
    StagedRow staged;
    // The single preview value joins number and name, with the name cut to 64 characters: number
    // 1001 and name Tea give "[1001]Tea".
    staged.values = {QLatin1Char('[') + quoteFree(number) + QLatin1Char(']') +
                     quoteFree(name).left(64)};
    staged.state = RowState::Pending;
    return staged;
}

// Refuses the import until both a class and a warehouse are chosen; the class is checked first.
QString GoodsImportTarget::importRefusal() const {
    if (settings.classSn.isEmpty())
        return QStringLiteral("请选择导入类别！");
    if (settings.warehouseSn.isEmpty())
        return QStringLiteral("请选择导入仓库！");
    return {};
}

// The cells of one sheet row, each read once: as read, trimmed, whether it is mapped, and
// for prices and quantities the number (0 for an empty cell).
struct GoodsImportTarget::Cells {
    // columns[f] is the sheet column of field f, or a negative value when that field is unmapped;
    // each cell is read once here.
    Cells(const ImportRow& row, const QList<int>& columns) {
        for (int f = 0; f < FieldCount; ++f) {
            mapped[f] = columns.at(f) >= 0;
            const QVariant cell = row.cellAt(columns.at(f));
            // A null cell reads as an empty string rather than a null one.
            text[f] = cell.isNull() ? QStringLiteral("") : cellText(cell);
            trimmed[f] = text[f].trimmed();
            // A field placed between FJj and FKc in the enum would be parsed as a number here
            // whether or not kNumericFields lists it.
            if (f < FJj || f > FKc) // prices and quantities lie between these
                continue;
            // A cell already typed as a double is taken as it is, but NaN or infinity is not
            // counted as a number. An empty text counts as a number with value 0. Any other text
            // must parse fully: "12.5" gives 12.5, while "12a" fails.
            if (cell.typeId() == QMetaType::Double) {
                value[f] = cell.toDouble();
                isNumber[f] = std::isfinite(value[f]);
            } else if (trimmed[f].isEmpty()) {
                isNumber[f] = true;
            } else {
                bool ok = false;
                value[f] = trimmed[f].toDouble(&ok);
                isNumber[f] = ok && std::isfinite(value[f]);
            }
        }
    }
    // A price or quantity as the import reads it: trimmed, "0" when empty or not mapped.
    QString number(Field f) const {
        return trimmed[f].isEmpty() ? QStringLiteral("0") : trimmed[f];
    }
    // A text, or no value when its column is not mapped.
    QVariant textOrNull(Field f, bool trim) const {
        // An unmapped column gives a null string, so the insert stores NULL rather than an empty
        // text.
        if (!mapped[f])
            return QVariant(QMetaType(QMetaType::QString));
        return trim ? trimmed[f] : text[f];
    }

    std::array<bool, FieldCount> mapped{};
    std::array<bool, FieldCount> isNumber{};
    std::array<double, FieldCount> value{};
    std::array<QString, FieldCount> text, trimmed;
};

// Loads, once per import, everything the row checks compare against: existing numbers, names when
// they must be unique, the four code lists, and the widths of the number and text columns.
void GoodsImportTarget::beginImport() {
    m_serialValid = false;
    m_columns.clear();
    m_numbers = foldedColumn(QStringLiteral("select g_sn from jxc_goods"));
    // When names need not be unique the set stays empty, so failure never finds a duplicate name.
    m_names = settings.uniqueNames ? foldedColumn(QStringLiteral("select g_name from jxc_goods"))
                                   : QSet<QString>();
    m_units = foldedColumn(QStringLiteral("select dw_name from jxc_dw"));
    m_specs = foldedColumn(QStringLiteral("select gg_name from jxc_ggxh"));
    m_colours = foldedColumn(QStringLiteral("select color_name from jxc_color"));
    m_shelves = foldedColumn(QStringLiteral("select hj_name from jxc_hjxx"));
    m_widths.clear();
    for (Field f : kTextFields)
        m_widths.insert(fieldIds()[f], textColumnWidth(kGoods, fieldIds()[f]));
    m_widths.insert(fieldIds()[FSn], textColumnWidth(kGoods, fieldIds()[FSn]));
    // The first default supplier by id becomes the supplier of every goods record this import
    // writes.
    m_supplier =
        getScalar(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default<>0 order by id"));
    m_today = todayText();
    // The writer is reset before the statements it is built from are replaced, and is then rebuilt
    // over the new ones.
    m_opening.reset();
    m_statements.emplace();
    m_opening.emplace(*m_statements);
}

// Asks newGoodsSn only when the cached serial is not valid, so consecutive auto-numbered rows
// count up from the cache without rereading the database.
QString GoodsImportTarget::takeSerial() {
    if (!m_serialValid) {
        m_serial = newGoodsSn(QString::number(settings.classCid));
        m_serialValid = true;
    }
    return m_serial;
}

// Advances the cached serial after a row used it: class 12 with serial 120009 moves on to 120010.
// If the next number changes length, or stops starting with the class id (129999 to 130000), the
// cache is dropped.
void GoodsImportTarget::serialUsed(const QString& sn) {
    if (!m_serialValid || sn != m_serial) {
        // A number from the sheet: the serial is read again when next needed.
        m_serialValid = false;
        return;
    }
    bool ok = false;
    const QString next = QString::number(m_serial.toLongLong(&ok) + 1);
    if (ok && next.size() == m_serial.size() && next.startsWith(QString::number(settings.classCid)))
        m_serial = next;
    else
        m_serialValid = false; // past the class's range: newGoodsSn decides
}

// The reason the row may not be imported, or the empty text; gives the number (when the
// sheet gives it) and the name the row is stored under.
QString GoodsImportTarget::failure(const Cells& cells, QString& number, QString& name) const {
    // With auto-numbering the sheet's number is ignored. An empty number is left empty here for
    // takeSerial to fill in later.
    if (!settings.autoNumber && !cells.trimmed[FSn].isEmpty()) {
        number = quoteFree(cells.trimmed[FSn]);
        if (m_numbers.contains(foldedText(number)))
            return QStringLiteral("导入失败,商品编号已经存在!");
    }
    // The duplicate check uses the same quoted and cut name that is stored, so a longer sheet name
    // is compared by its first 64 characters.
    name = quoteFree(cells.trimmed[FName]).left(64);
    if (settings.uniqueNames && m_names.contains(foldedText(name)))
        return QStringLiteral("导入失败,商品名称已经存在!");
    // Only the first problem found is reported, in this order: number taken, name taken, each
    // price or quantity in kNumericFields order, number width, then text widths.
    for (Field f : kNumericFields)
        if (!cells.isNumber[f])
            return QStringLiteral("导入失败,%1不是数字!").arg(captionOf(fieldIds()[f]));
    const int snWidth = m_widths.value(fieldIds()[FSn]);
    // Only a number given by the sheet is checked here; generated numbers come later from
    // takeSerial.
    if (number.size() > snWidth)
        return QStringLiteral("导入失败,%1超过%2个字符!")
            .arg(captionOf(fieldIds()[FSn]))
            .arg(snWidth);
    for (Field f : kTextFields) {
        const int width = m_widths.value(fieldIds()[f]);
        // A width of 0 or less skips the check for that text field.
        if (width > 0 && cells.trimmed[f].size() > width)
            return QStringLiteral("导入失败,%1超过%2个字符!")
                .arg(captionOf(fieldIds()[f]))
                .arg(width);
    }
    return {};
}

void GoodsImportTarget::importRow(const ImportRow& row, StagedRow& staged) {
    // The sheet columns are looked up on the first imported row and reused for the rest;
    // beginImport clears them.
    if (m_columns.isEmpty())
        for (const QString& id : fieldIds())
            m_columns.append(row.column(id));
    const Cells cells(row, m_columns);
    QString number, name;
    const QString refusal = failure(cells, number, name);
    if (!refusal.isEmpty()) {
        staged.state = RowState::Failed;
        staged.message = refusal;
        return;
    }
    // A row without a sheet number takes the class's next serial.
    if (number.isEmpty())
        number = takeSerial();

    // Prices and quantities as the sheet gives them; the comparisons with "0" are on text.
    struct Amount {
        QString text;
        double value = 0;
    };
    // cell keeps the sheet's trimmed text along with its value, while computed formats a derived
    // value, so the later comparisons with zero see the derived text.
    const auto cell = [&cells](Field f) { return Amount{cells.number(f), cells.value[f]}; };
    const auto computed = [](double v) { return Amount{numberText(v), v}; };
    const QString zero = QStringLiteral("0");
    Amount average = cell(FPjjj);
    Amount total = cell(FHyj);
    const Amount qty = cell(FKc);
    // The cost total the sheet gives, before one is made from the average.
    const double sheetTotal = total.text != zero ? total.value : 0;
    // A sheet total with a nonzero quantity overrides any sheet average: a total of 100 over a
    // quantity of 8 gives an average of 12.5, rounded to amountDecimals.
    if (total.text != zero && qty.text != zero && qty.value != 0)
        average = computed(roundTo(total.value / qty.value, amountDecimals));
    Amount purchase{zero, 0};
    // Only a mapped purchase-price column fills the gaps between average and purchase price. An
    // empty average takes the purchase price, then an empty purchase price takes the average; with
    // no purchase price and an average of 5, both become 5.
    if (cells.mapped[FJj]) {
        if (!cells.trimmed[FJj].isEmpty())
            purchase = cell(FJj);
        if (average.text == zero)
            average = purchase;
        if (purchase.text == zero)
            purchase = average;
    }
    // A total is derived only when none was given: a quantity of 4 at an average of 2.5 gives 10.
    if (average.text != zero && qty.text != zero && total.text == zero)
        total = computed(qty.value * average.value);

    // The opening stock at the value the goods dialog gives the same figures (the cost total,
    // else the quantity at the average, else at the purchase price); the goods total is its
    // quantity and the goods' average its average.
    const OpeningStockWriter::Figures opening =
        m_opening->figures({qty.value, sheetTotal, average.value, purchase.value});
    // The rounded purchase price is bound to g_jj, g_scjj and g_cbj.
    const double p = roundTo(purchase.value, amountDecimals);
    const QString& unit = cells.text[FUnit];
    const QVariant model = cells.textOrNull(FSpec, false);
    const QVariant colour = cells.textOrNull(FColour, false);
    // An unmapped shelf column puts the goods on the default shelf, while a mapped but empty cell
    // stores an empty shelf.
    const QString shelf = cells.mapped[FShelf] ? cells.trimmed[FShelf] : kDefaultShelf;

    QSqlQuery& goods = cachedQuery(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,g_bz,g_kc,"
        "g_scjj,g_cbj,g_cgpl,g_xspl,g_jy,g_sptm,g_pjjj,ghs_sn,gc_cid,gc_sn,dw_name,gg_name,"
        "color_name,g_clxs,g_tym,g_tcje,g_dzll,g_tjqx,g_dxdz,g_tj,g_hyj,g_yjlx,hj_name,g_tssp,"
        "g_jgpl,g_plpl,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_tsjf,g_tclb,g_tc) values "
        "(?,?,?,?,?,?,0,?,?,?,?,?,0,0,0,?,?,?,?,?,?,?,?,0,'',null,1,0,0,0,?,0,?,0,null,null,"
        "?,?,?,?,?,0,0,0)"));
    // Values are bound by position, so their order must match the question marks of the insert
    // above; constant columns are written in the SQL itself.
    const QVariant values[] = {
        number,
        name,
        pinyinInitials(cells.trimmed[FName]).left(32),
        p,
        cells.value[FSj],
        cells.mapped[FZdkc] ? QVariant(cells.value[FZdkc]) : QVariant(QMetaType(QMetaType::Double)),
        cells.textOrNull(FSccs, true),
        cells.textOrNull(FBz, true),
        opening.qty,
        p,
        p,
        cells.trimmed[FSptm],
        opening.average,
        m_supplier,
        settings.classCid,
        settings.classSn,
        unit,
        model,
        colour,
        total.value,
        shelf,
        cells.value[FSj1],
        cells.value[FSj2],
        cells.value[FSj3],
        cells.value[FSj4],
        cells.value[FSj5],
    };
    int i = 0;
    for (const QVariant& v : values)
        goods.bindValue(i++, v);
    execCached(goods);
    // Its opening stock in the warehouse, also with quantity 0.
    m_opening->write(number, settings.warehouseSn, opening);

    // Code lists: each text not empty and not known yet.
    const auto addCode = [](QSet<QString>& known, const QString& text, const QString& table,
                            const QString& snColumn, const QString& insert) {
        // Empty texts and texts already known in folded form add nothing. Each new text is
        // inserted with a fresh serial and remembered, so repeats later in the same import are
        // skipped.
        if (text.isEmpty() || known.contains(foldedText(text)))
            return;
        execSql(insert, {newSn(table, snColumn), text});
        known.insert(foldedText(text));
    };
    addCode(m_units, unit, QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"),
            QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values (?,?)"));
    // An unmapped spec or colour is a null string whose text is empty, so nothing is added for it.
    addCode(m_specs, model.toString(), QStringLiteral("jxc_ggxh"), QStringLiteral("gg_sn"),
            QStringLiteral("insert into jxc_ggxh (gg_sn,gg_name) values (?,?)"));
    addCode(m_colours, colour.toString(), QStringLiteral("jxc_color"), QStringLiteral("color_sn"),
            QStringLiteral("insert into jxc_color (color_sn,color_name) values (?,?)"));
    addCode(m_shelves, shelf, QStringLiteral("jxc_hjxx"), QStringLiteral("hj_sn"),
            QStringLiteral("insert into jxc_hjxx (hj_sn,hj_name,hj_wz,hj_flag) values "
                           "(?,?,'默认位置','0')"));

    // Recording the new number, and the name when names must be unique, lets later rows of the
    // same sheet be refused as duplicates.
    m_numbers.insert(foldedText(number));
    if (settings.uniqueNames)
        m_names.insert(foldedText(name));
    // Advances the cached serial only when this row used it; a number taken from the sheet
    // invalidates the cache instead.
    serialUsed(number);
    staged.state = RowState::Imported;
    staged.message = QStringLiteral("导入成功");
}

void GoodsImportTarget::endImport() {
    // The opening rows were written without a walk.
    MonthBalances::forgetFrom(m_today);
    // The writer is released before its statements, the reverse of the order in which beginImport
    // creates them.
    m_opening.reset();
    m_statements.reset();
}

// A class can take imported goods only when it exists, has a nonzero parent id and a serial
// number, and has no child class.
bool goodsImportClassUsable(int classKey) {
    const QList<QSqlRecord> found = selectRecords(
        QStringLiteral("select gc_pid,gc_sn from jxc_goodsclass where gc_key=?"), {classKey});
    if (found.isEmpty() || found.first().value(0).toInt() == 0 ||
        variantText(found.first().value(1)).isEmpty())
        return false;
    // A single child row is enough to refuse the class, hence limit 1.
    return getScalar(QStringLiteral("select gc_key from jxc_goodsclass where gc_pid=? limit 1"),
                     {classKey})
        .isEmpty();
}
