/*
 * Lays a report template out over bound data as fixed-size pages of placed items. prepareReport
 * runs a Layout twice: the first pass only counts pages, so the second can print that count for
 * [TotalPages]. Layout::run walks the master dataset's rows in order. It opens a new group
 * whenever the group key text changes, places the master band once per row or several rows side by
 * side, and adds the summary after the last row. startPage and endPage frame each page with the
 * title, page header and page footer. Every text goes through evaluate, which hands each
 * [expression] to value; whatever cannot be resolved is collected once in `problems`.
 */
#include "platform/widgets/report/ReportEngine.h"

#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

#include "platform/NumberFormat.h"
#include "platform/Paths.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace {

constexpr double slack = 0.001; // mm: rounding room when testing whether a band fits

// Rows of the master dataset that a sum or count covers (inclusive).
struct Scope {
    // The default {0, -1} is an empty scope: a COUNT over it gives max(0, -1 - 0 + 1) = 0, and a
    // SUM adds nothing.
    int from = 0;
    int to = -1;
};

// Accepts a value that already holds a number, or a string that parses as a double once trimmed.
// For example " 12.5 " gives 12.5, while "" and "12 kg" give false.
bool isNumber(const QVariant& v, double& out) {
    if (holdsNumber(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString s = v.toString().trimmed();
    bool ok = false;
    out = s.toDouble(&ok);
    return !s.isEmpty() && ok;
}

// Holds references to the template and the data, so both must outlive it. run appends to m_out and
// never resets the cursor or row state, so each Layout serves a single run.
class Layout {
public:
    Layout(const ReportTemplate& t, const ReportData& d, int totalPages)
        : m_t(t), m_d(d), m_totalPages(totalPages) {}

    PreparedReport run() {
        m_out.page = m_t.page;
        // With no master band, rows stays 0 and only the title, page bands and summary appear. A
        // master band without a dataset prints once. A dataset that is named but not bound prints
        // no rows and reports a problem.
        const ReportBand* master = m_t.band(BandKind::MasterData);
        int rows = 0;
        if (master) {
            rows = 1;
            if (!master->dataset.isEmpty()) {
                m_master = m_d.dataset(master->dataset);
                if (!m_master)
                    problem(QStringLiteral("数据集“%1”没有绑定数据").arg(master->dataset));
                rows = m_master ? static_cast<int>(m_master->rows.size()) : 0;
            }
        }
        m_all = {0, rows - 1};

        const ReportBand* header = m_t.band(BandKind::GroupHeader);
        const ReportBand* footer = m_t.band(BandKind::GroupFooter);
        // Grouping needs a master band, a group header and a non-blank condition. Without
        // grouping, a group footer is never output.
        const bool grouping = master && header && !header->condition.trimmed().isEmpty();
        int column = 0;
        // A partly filled row of columns has not moved m_y yet; this moves it one master height
        // down so the next band starts below it.
        const auto finishColumns = [&] {
            if (column > 0) {
                m_y += master->height;
                column = 0;
            }
        };

        startPage();
        Scope group;
        for (int r = 0; r < rows; ++r) {
            m_row = r;
            // When the key changes, the previous group's footer is printed with m_row set to that
            // group's last row, so [Line] and fields show that row. The new group is then extended
            // forward while the key matches. Example keys A,A,B: at r=0 the group is {0,1}; at r=2
            // the footer covers {0,1} and the new group is {2,2}.
            if (grouping && (r == 0 || groupKey(*header, r) != groupKey(*header, r - 1))) {
                finishColumns();
                if (r > 0 && footer) {
                    m_row = r - 1;
                    output(*footer, group);
                    m_row = r;
                }
                group = {r, r};
                while (group.to + 1 < rows &&
                       groupKey(*header, group.to + 1) == groupKey(*header, r))
                    ++group.to;
                output(*header, group);
            }
            // The page breaks only before the first column of a row. Each column is columnWidth
            // wide, or the printable width shared out evenly (190 mm / 3 = 63.33 mm). place does
            // not move m_y; finishColumns does that after the last column.
            if (master->columns > 1) {
                if (column == 0)
                    breakUnlessFits(*master);
                const double width = master->columnWidth > 0
                                         ? master->columnWidth
                                         : m_t.page.printableWidth() / master->columns;
                place(*master, column * width, {0, r});
                m_body = true;
                if (++column == master->columns)
                    finishColumns();
            } else {
                // The scope {0, r} makes a SUM or COUNT in the master band a running total up to
                // this row.
                output(*master, {0, r});
            }
            // m_lastPlaced sets the page footer's row range and the next page's first row.
            m_lastPlaced = r;
        }
        finishColumns();
        // The last group's footer is printed here, because no key change follows the final row.
        if (grouping && footer && rows > 0)
            output(*footer, group);
        if (const ReportBand* summary = m_t.band(BandKind::Summary))
            output(*summary, m_all);
        endPage();
        return m_out;
    }

private:
    // Keeps the first occurrence of each message, in order, so a field that is missing on every
    // row is reported once.
    void problem(const QString& text) {
        if (!m_problemSet.contains(text)) {
            m_problemSet.insert(text);
            m_out.problems.append(text);
        }
    }

    double pageHeight() const { return m_t.page.pageHeight(); }

    // m_limit keeps room for the page footer. For example, height 297, bottom margin 10 and footer
    // 15 mean bands must end by 272 mm. The title is placed only on the first page, since
    // pages.size() is 1 just after the first append. Page headers are placed without a fit test,
    // and m_body is cleared so the first body band is not pushed to another page.
    void startPage() {
        m_out.pages.append(PreparedPage());
        m_y = m_t.page.marginTop;
        const ReportBand* footer = m_t.band(BandKind::PageFooter);
        m_limit = pageHeight() - m_t.page.marginBottom - (footer ? footer->height : 0);
        m_pageFirstRow = m_lastPlaced + 1;
        if (const ReportBand* title = m_t.band(BandKind::Title); title && m_out.pages.size() == 1)
            placeAndAdvance(*title, m_all);
        if (const ReportBand* header = m_t.band(BandKind::PageHeader))
            placeAndAdvance(*header, m_all);
        m_body = false;
    }

    // The footer is pinned to the page's foot whatever m_y is. Its scope is the master rows placed
    // on this page, and m_row is switched to the last placed row for [Line]. A page with no rows
    // gets from > to, so counts give 0.
    void endPage() {
        if (const ReportBand* footer = m_t.band(BandKind::PageFooter)) {
            const int saved = m_row;
            m_row = m_lastPlaced;
            m_y = pageHeight() - m_t.page.marginBottom - footer->height;
            place(*footer, 0, {m_pageFirstRow, m_lastPlaced});
            m_row = saved;
        }
    }

    // A new page starts only when the current one already holds body bands. A band taller than
    // even a fresh page is placed anyway and reported, rather than opening pages without end.
    void breakUnlessFits(const ReportBand& b) {
        if (m_y + b.height <= m_limit + slack)
            return;
        if (m_body) {
            endPage();
            startPage();
        }
        if (m_y + b.height > m_limit + slack)
            problem(QStringLiteral("带区“%1”的高度超出了页面").arg(bandKindCaption(b.kind)));
    }

    void output(const ReportBand& b, Scope scope) {
        breakUnlessFits(b);
        placeAndAdvance(b, scope);
        m_body = true;
    }

    void placeAndAdvance(const ReportBand& b, Scope scope) {
        place(b, 0, scope);
        m_y += b.height;
    }

    // Evaluates the condition with m_row moved to `row` and then restores it, so the group scan
    // never disturbs the current row.
    QString groupKey(const ReportBand& header, int row) {
        const int saved = m_row;
        m_row = row;
        const QString key = evaluate(header.condition, {}, m_all);
        m_row = saved;
        return key;
    }

    // Places the objects relative to the band's origin at the left margin plus dx and the current
    // m_y, all in mm; it does not advance m_y.
    void place(const ReportBand& b, double dx, Scope scope) {
        PreparedPage& page = m_out.pages.last();
        const QPointF origin(m_t.page.marginLeft + dx, m_y);
        for (const ReportObject& o : b.objects) {
            PreparedItem it;
            it.object = o;
            it.band = b.kind;
            it.rect = o.rect.translated(origin);
            switch (o.kind) {
            case ObjectKind::Text: {
                QVariant single;
                // `single` is set only when the whole text is one expression. A numeric item
                // therefore needs no format, and a value that is not a string.
                it.object.text = evaluate(o.text, o.format, scope, &single);
                // Only values that are numbers already: a goods number held as text stays text.
                it.numeric = o.format.isEmpty() && single.typeId() != QMetaType::QString &&
                             isNumber(single, it.number);
                break;
            }
            case ObjectKind::Barcode:
                it.object.text = evaluate(o.text, {}, scope);
                it.symbol = encodeBarcode(o.barcode, it.object.text, o.showText);
                if (!it.symbol.ok()) {
                    it.error = it.symbol.error;
                    problem(it.error);
                }
                break;
            case ObjectKind::Picture:
                loadPicture(it, scope);
                break;
            case ObjectKind::Line:
            case ObjectKind::Frame:
                break;
            }
            page.items.append(it);
        }
    }

    // With no expression, the embedded image bytes are decoded, and a failure is marked only on
    // the item. Otherwise the text is evaluated to a file name. A relative name is tried in the
    // program's report folder, then in the data folder; if neither has it, the name is loaded as
    // given. A failed load is reported.
    void loadPicture(PreparedItem& it, Scope scope) {
        const ReportObject& o = it.object;
        if (o.text.trimmed().isEmpty()) {
            if (!o.image.isEmpty() && !it.image.loadFromData(o.image))
                it.error = QStringLiteral("图片数据无法识别");
            return;
        }
        const QString file = evaluate(o.text, {}, scope).trimmed();
        it.object.text = file;
        if (file.isEmpty())
            return;
        QString path = file;
        if (QFileInfo(file).isRelative()) {
            for (const QString& dir : {programDir() + QStringLiteral("/report"), dataDir()}) {
                const QString candidate = dir + QLatin1Char('/') + file;
                if (QFileInfo::exists(candidate)) {
                    path = candidate;
                    break;
                }
            }
        }
        if (!it.image.load(path))
            problem(QStringLiteral("图片不存在或无法识别：%1").arg(file));
    }

    // Resolves the [expressions] of a text. `single` receives the value when the text is
    // exactly one expression.
    QString evaluate(const QString& text, const QString& format, Scope scope,
                     QVariant* single = nullptr) {
        // Scans brackets from left to right; a '[' without a later ']' is copied as plain text.
        // `literal` records any text outside brackets: "[Qty]" yields the single value, "[Qty] kg"
        // does not. A format applies only to values that read as numbers; others print through
        // toString, so an invalid value prints as nothing.
        QString out;
        qsizetype pos = 0;
        int expressions = 0;
        bool literal = false;
        QVariant last;
        while (pos < text.size()) {
            const qsizetype open = text.indexOf(QLatin1Char('['), pos);
            const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
            if (open < 0 || close < 0) {
                out += text.mid(pos);
                literal = true;
                break;
            }
            if (open > pos)
                literal = true;
            out += text.mid(pos, open - pos);
            last = value(text.mid(open + 1, close - open - 1).trimmed(), scope);
            ++expressions;
            double n = 0;
            out +=
                !format.isEmpty() && isNumber(last, n) ? formatFloat(format, n) : last.toString();
            pos = close + 1;
        }
        if (single)
            *single = expressions == 1 && !literal ? last : QVariant();
        return out;
    }

    const ReportTable* table(const QString& name) {
        const ReportTable* t = m_d.dataset(name);
        if (!t)
            problem(QStringLiteral("数据集“%1”没有绑定数据").arg(name));
        return t;
    }

    // Only the master dataset follows the caller's scope; any other dataset always counts all its
    // rows.
    Scope scopeOf(const ReportTable* t, Scope scope) const {
        return t == m_master ? scope : Scope{0, static_cast<int>(t->rows.size()) - 1};
    }

    // Built-in names are checked first, ignoring case, so a variable called Page is never reached.
    // Next come SUM and COUNT, then dataset.field, then plain variables. The field pattern splits
    // on the first dot and drops optional quotes, e.g. Orders."Qty" gives Orders and Qty.
    QVariant value(const QString& expr, Scope scope) {
        static const QRegularExpression aggregate(QStringLiteral(R"(^(SUM|COUNT)\s*\((.*)\)$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression field(
            QStringLiteral(R"re(^([^."]+)\s*\.\s*"?([^"]*)"?$)re"));

        if (expr.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
            return static_cast<int>(m_out.pages.size());
        if (expr.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
            return m_totalPages;
        if (expr.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
            return m_row + 1;
        if (expr.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            return todayText();
        if (expr.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
            return Clock::now().time().toString(QStringLiteral("HH:mm:ss"));

        if (const auto m = aggregate.match(expr); m.hasMatch()) {
            const QString arg = m.captured(2).trimmed();
            // COUNT takes a bare dataset name and counts the rows in scope.
            if (m.captured(1).compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0) {
                const ReportTable* t = table(arg);
                if (!t)
                    return 0;
                const Scope s = scopeOf(t, scope);
                return std::max(0, s.to - s.from + 1);
            }
            // SUM needs a dataset.field argument; cells that do not read as numbers are skipped,
            // and the loop stops at the table's end.
            const auto f = field.match(arg);
            const ReportTable* t = f.hasMatch() ? table(f.captured(1).trimmed()) : nullptr;
            if (!f.hasMatch())
                problem(QStringLiteral("无法求和：[%1]").arg(expr));
            if (!t)
                return 0.0;
            const int column = t->columnIndex(f.captured(2));
            if (column < 0) {
                missingField(f.captured(1).trimmed(), f.captured(2));
                return 0.0;
            }
            const Scope s = scopeOf(t, scope);
            double sum = 0;
            for (int r = std::max(0, s.from); r <= s.to && r < t->rows.size(); ++r) {
                double n = 0;
                if (isNumber(t->rows.at(r).value(column), n))
                    sum += n;
            }
            return sum;
        }

        if (const auto f = field.match(expr); f.hasMatch()) {
            const QString name = f.captured(1).trimmed();
            // A variable whose whole name looks like dataset.field takes precedence over the
            // field.
            if (!m_d.hasVariable(expr)) {
                const ReportTable* t = table(name);
                if (!t)
                    return {};
                const int column = t->columnIndex(f.captured(2));
                if (column < 0) {
                    missingField(name, f.captured(2));
                    return {};
                }
                // The master dataset uses the current row, or row 0 before the loop starts; any
                // other dataset uses its first row. An empty table gives an invalid value.
                const int row = t == m_master ? std::max(m_row, 0) : 0;
                return row < t->rows.size() ? t->rows.at(row).value(column) : QVariant();
            }
        }

        if (m_d.hasVariable(expr))
            return m_d.variable(expr);
        problem(QStringLiteral("未定义的变量：[%1]").arg(expr));
        return {};
    }

    void missingField(const QString& dataset, const QString& name) {
        problem(QStringLiteral("数据集“%1”中没有字段“%2”").arg(dataset, name));
    }

    const ReportTemplate& m_t;
    const ReportData& m_d;
    const int m_totalPages;
    PreparedReport m_out;
    QSet<QString> m_problemSet;
    const ReportTable* m_master = nullptr;
    Scope m_all;
    // m_y is the vertical cursor in mm from the page's top edge; m_limit is the lowest point a
    // body band may reach.
    double m_y = 0;
    double m_limit = 0;
    bool m_body = false; // the page holds more than its headers
    int m_row = -1;      // the master's current row
    int m_lastPlaced = -1;
    int m_pageFirstRow = 0;
};

} // namespace

PreparedReport prepareReport(const ReportTemplate& t, const ReportData& data) {
    // Band heights are fixed, so the first pass gives the page count the second one prints.
    const int pages = static_cast<int>(Layout(t, data, 0).run().pages.size());
    return Layout(t, data, pages).run();
}
