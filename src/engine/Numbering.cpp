#include "engine/Numbering.h"

#include "dataaccess/DbError.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "engine/TextUtils.h"
#include "platform/Clock.h"
#include "platform/DateText.h"

#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>

namespace {

const QString kFirstSn = QStringLiteral("100001");

// Table and column names are pasted into the statements; they come from the program's own
// constants, and anything else is refused.
const QString& identifier(const QString& name) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valid.match(name).hasMatch())
        throw DbError(QStringLiteral("无效的表名或列名：%1").arg(name));
    return name;
}

QString scalar(const QString& connection, const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q = prepareQuery(connection, sql, binds);
    if (!q.exec())
        throw statementError(q.lastError(), sql);
    return q.next() ? variantText(q.value(0)) : QString();
}

bool exists(const QString& connection, const QString& table, const QString& column,
            const QString& value) {
    QSqlQuery q = prepareQuery(connection,
                               QStringLiteral("select 1 from %1 where %2=? limit 1")
                                   .arg(identifier(table), identifier(column)),
                               {value});
    if (!q.exec())
        throw statementError(q.lastError(), q.lastQuery());
    return q.next();
}

// A stored number that does not read as an integer.
class ConversionError : public DbError {
public:
    explicit ConversionError(const QString& text)
        : DbError(QStringLiteral("“%1”不是有效的整数").arg(text)) {}
};

// A text read as a 32-bit integer, or the conversion error.
int toInteger(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw ConversionError(text);
    return n;
}

QString nextSnOn(const QString& connection, const QString& table, const QString& column) {
    const QString max = scalar(
        connection,
        QStringLiteral("select max(%1) as sn from %2").arg(identifier(column), identifier(table)));
    if (max.isEmpty())
        return kFirstSn;
    const QString next = QString::number(static_cast<qint64>(toInteger(max)) + 1);
    if (!exists(connection, table, column, next))
        return next;
    // The largest text is not the largest number ("99" beside "100"): continue after the
    // largest number, which no stored text can equal.
    const DbKind kind = dbKind(connection);
    const QString numericMax =
        scalar(connection, QStringLiteral("select max(%1) from %2 where %3")
                               .arg(castToInteger(kind, column), table, onlyDigits(kind, column)));
    return QString::number(numericMax.toLongLong() + 1);
}

// The document numbers of a prefix and date, as a range of a number column's index: every text
// from the base (prefix + yymmdd) up to the base with its last character the next one. A date
// that does not read raises DbError.
struct DocNoRange {
    QString base;
    QString after;
};

DocNoRange docNoRange(const QString& prefix, const QString& date) {
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-M-d"));
    if (!day.isValid())
        throw DbError(QStringLiteral("“%1”不是有效的日期").arg(date));
    const QString base = prefix + day.toString(QStringLiteral("yyMMdd"));
    return {base, base.left(base.size() - 1) + QChar(base.back().unicode() + 1)};
}

} // namespace

QString newSn(const QString& table, const QString& column, const QString& connection) {
    return nextSnOn(connection, table, column);
}

QString newCatalogSn(const QString& table, const QString& column) {
    return nextSnOn(kCatalogConnection, table, column);
}

QString newDocNo(const QString& table, const QString& column, const QString& prefix) {
    return newDocNoForDate(table, column, prefix, todayText());
}

QString newDocNoForDate(const QString& table, const QString& column, const QString& prefix,
                        const QString& date, const QString& connection) {
    const auto [base, after] = docNoRange(prefix, date);
    QString max = scalar(connection,
                         QStringLiteral("select max(%1) as sn from %2 where %1>=? and %1<?")
                             .arg(identifier(column), identifier(table)),
                         {base, after});
    // Receivable and payable numbers are unique over the registrations and the ledger; every
    // number is above those handed out before, whether or not a document still carries them.
    QStringList others{QStringLiteral("jxc_djyl")};
    const QList<RegistrationKind>& registrations = registrationKinds();
    if (std::any_of(registrations.begin(), registrations.end(),
                    [&](const RegistrationKind& r) { return r.prefix == prefix; }))
        others << registrationTables();
    for (const QString& other : others) {
        const QString taken =
            scalar(connection,
                   QStringLiteral("select max(gl_djh) as sn from %1 where gl_djh>=? and gl_djh<?")
                       .arg(other),
                   {base, after});
        if (!taken.isEmpty() && QString::compare(max, taken) < 0)
            max = taken;
    }
    if (max.size() <= 12)
        return base + QStringLiteral("10001");
    const int serial = std::max(toInteger(max.mid(8, 5)), 10000);
    if (serial >= 99999)
        throw DbError(QStringLiteral("单据编号 %1 已达上限，不能再生成新的单据编号！")
                          .arg(base + QStringLiteral("99999")));
    return base + QString::number(serial + 1);
}

bool isUsedByOther(const QString& table, const QString& column, const QString& value) {
    const QString sql = QStringLiteral("select %1 as sn from %2 where %1=?")
                            .arg(identifier(column), identifier(table));
    if (!exists(kWorkConnection, table, column, value))
        return false;
    QSqlQuery q = prepareQuery(kWorkConnection, sql + QStringLiteral(" and a_name=? limit 1"),
                               {value, operatorName});
    if (!q.exec())
        throw statementError(q.lastError(), q.lastQuery());
    return !q.next();
}

namespace {

// The first goods number of a class: the class id padded with zeros to seven digits and a
// final "1" (2 gives 20000001, 2148 gives 21480001).
QString firstGoodsSn(const QString& classId) {
    return (classId + QStringLiteral("000000")).left(7) + QLatin1Char('1');
}

// The largest numeric goods number led by the class id, of the given length.
QString maxGoodsSn(const QString& classId, int length) {
    return getScalar(QStringLiteral("select max(g_sn) from jxc_goods where length(g_sn)=? and "
                                    "isnumeric(g_sn)=1 and g_sn like ?"),
                     {length, classId + QLatin1Char('%')});
}

QString plusOne(const QString& number) {
    return QString::number(static_cast<qint64>(toInteger(number)) + 1);
}

// The rule of the class serial, before the check that the number is free.
QString proposedGoodsSn(const QString& classId) {
    const QString first = firstGoodsSn(classId);
    try {
        // The numeric goods number of the class that was entered last.
        const QString last = getScalar(QStringLiteral("select g_sn from jxc_goods where "
                                                      "isnumeric(g_sn)=1 and g_sn like ? "
                                                      "order by id desc limit 1"),
                                       {classId + QLatin1Char('%')});
        if (last.isEmpty()) {
            const QString max = maxGoodsSn(classId, 8);
            return max.isEmpty() ? first : plusOne(max);
        }
        // Numbers continue in the length the operator entered last (at most eight).
        const int length = last.size() > 8 ? 8 : static_cast<int>(last.size());
        const QString max = maxGoodsSn(classId, length);
        if (max.isEmpty() || toInteger(max) == 0)
            return first;
        const QString next = plusOne(max);
        if (next.startsWith(classId))
            return next;
        const QString max8 = maxGoodsSn(classId, 8);
        return max8.isEmpty() ? first : plusOne(max8);
    } catch (const ConversionError&) {
        return first;
    }
}

bool goodsSnTaken(const QString& sn) {
    return !getScalar(QStringLiteral("select g_sn from jxc_goods where g_sn=? limit 1"), {sn})
                .isEmpty();
}

} // namespace

QString newGoodsSn(const QString& classId) {
    const QString proposed = proposedGoodsSn(classId);
    if (proposed.startsWith(classId) && !goodsSnTaken(proposed))
        return proposed;
    // The rule ran past the class's range, or fell back on a number that is already taken:
    // continue after the largest eight-digit number of the class while it stays in the class.
    const QString max8 = maxGoodsSn(classId, 8);
    bool ok = false;
    const qint64 n = max8.toLongLong(&ok);
    const QString next = ok ? QString::number(n + 1) : firstGoodsSn(classId);
    if (next.size() == 8 && next.startsWith(classId) && !goodsSnTaken(next))
        return next;
    throw DbError(QStringLiteral("该类别的商品编号已用完，不能再自动生成商品编号！"));
}

QString newClassSn(const QString& classKey) {
    bool ok = false;
    const int key = classKey.toInt(&ok);
    const QString parent =
        ok ? getScalar(QStringLiteral("select gc_pid from jxc_goodsclass where gc_key=?"), {key})
           : QString();
    if (parent.isEmpty())
        throw DbError(QStringLiteral("商品类别“%1”不存在").arg(classKey));

    if (parent == QStringLiteral("1")) {
        const QString max = getScalar(
            QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass where length(gc_sn)=4"));
        if (max.isEmpty())
            return QStringLiteral("1000");
        const int next = toInteger(max) + 1;
        if (next > 9999)
            throw DbError(QStringLiteral("一级商品类别已达上限，不能再增加类别！"));
        return QString::number(next);
    }

    const QString parentSn = getScalar(
        QStringLiteral("select gc_sn from jxc_goodsclass where gc_key=?"), {parent.toInt()});
    const QString max = getScalar(QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass "
                                                 "where gc_sn like ? and length(gc_sn)=?"),
                                  {parentSn + QLatin1Char('%'), parentSn.size() + 3});
    if (max.isEmpty())
        return parentSn + QStringLiteral("100");
    const int next = toInteger(max.right(3)) + 1;
    if (next > 999)
        throw DbError(
            QStringLiteral("商品类别“%1”的下级类别已达上限，不能再增加类别！").arg(parentSn));
    return max.left(max.size() - 3) + QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0'));
}

namespace {

// The statement tail that picks the query's row in jxc_goodsclass, and its bound value.
QPair<QString, QVariant> classRowKey(DmQuery& query, int row) {
    if (query.fieldIndex(QStringLiteral("id")) >= 0)
        return {QStringLiteral("id=?"), query.value(row, QStringLiteral("id"))};
    return {QStringLiteral("gc_key=?"), query.value(row, QStringLiteral("gc_key"))};
}

} // namespace

void fillClassRow(DmQuery& query, int row) {
    const auto [where, key] = classRowKey(query, row);
    const QString classKey = query.text(row, QStringLiteral("gc_key"));
    const QString shortCode = pinyinInitials(query.text(row, QStringLiteral("gc_name")));
    {
        Transaction tx;
        const QString sn = newClassSn(classKey);
        execSql(QStringLiteral("update jxc_goodsclass set gc_jm=?,gc_sn=?,gc_cid=? where ") + where,
                {shortCode, sn, classKey.toInt(), key});
        tx.commit();
    }
    query.requery();
}

void renameClass(DmQuery& query, int row, const QString& name) {
    const auto [where, key] = classRowKey(query, row);
    execSql(QStringLiteral("update jxc_goodsclass set gc_name=?,gc_jm=? where ") + where,
            {name, pinyinInitials(name), key});
    query.requery();
}

QString takeSn(const QString& table, const QString& column,
               const std::function<void(const QString&)>& write, const QString& connection) {
    Transaction tx(connection);
    const QString sn = newSn(table, column, connection);
    write(sn);
    tx.commit();
    return sn;
}

QString takeDocNo(const QStringList& tables, const QString& prefix, const QString& date,
                  DocNoState state, const QString& connection, const QString& owner) {
    Transaction tx(connection);
    QString number;
    for (const QString& table : tables)
        number = std::max(
            number, newDocNoForDate(table, QStringLiteral("gl_djh"), prefix, date, connection));
    if (number.isEmpty())
        number = newDocNoForDate(QStringLiteral("jxc_djyl"), QStringLiteral("gl_djh"), prefix, date,
                                 connection);
    recordDocNo(number, state, connection, owner);
    tx.commit();
    return number;
}

void recordDocNo(const QString& number, DocNoState state, const QString& connection,
                 const QString& owner) {
    execSqlOn(connection,
              QStringLiteral("insert into jxc_djyl (gl_djh,a_name,yl_time,yl_zt) values (?,?,?,?)"),
              {number, owner.isEmpty() ? operatorName : owner,
               Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
               state == DocNoState::Saved ? 1 : 0});
}

namespace {

// An open reservation of the operator that no header carries: the document behind it is still
// being entered (or was, when a program ended without saving it).
const QString kOpenOwnReservation =
    QStringLiteral("from jxc_djyl r where r.a_name=? and r.yl_zt=0 and not exists (select 1 from "
                   "%1 h where h.gl_djh=r.gl_djh)");

} // namespace

QString ownOpenDocNo(const QString& headerTable, const QString& prefix, const QString& date) {
    const auto [base, after] = docNoRange(prefix, date);
    return scalar(kWorkConnection,
                  QStringLiteral("select min(r.gl_djh) ") +
                      kOpenOwnReservation.arg(identifier(headerTable)) +
                      QStringLiteral(" and r.gl_djh>=? and r.gl_djh<?"),
                  {operatorName, base, after});
}

bool holdsOpenDocNo(const QString& headerTable, const QString& number) {
    return !scalar(kWorkConnection,
                   QStringLiteral("select r.gl_djh ") +
                       kOpenOwnReservation.arg(identifier(headerTable)) +
                       QStringLiteral(" and r.gl_djh=? limit 1"),
                   {operatorName, number})
                .isEmpty();
}

void markDocNoSaved(const QString& number, const QString& connection) {
    execSqlOn(connection, QStringLiteral("update jxc_djyl set yl_zt=1 where gl_djh=? and yl_zt=0"),
              {number});
}
