/*
 * Builds the data module's named queries and routes uncaught database errors. The constructor
 * registers four scratch queries, then the kDeclared queries with their fixed statements, then the
 * window queries with no statement. All of them are on the working connection except QueryTmpZT
 * and QueryXtzt, which use the catalogue. query() finds one by name, and the two close routines
 * walk the same hash. The static handler chooses whether the program goes on or quits.
 */
#include "dataaccess/DataModule.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "platform/Prompt.h"

// Set by the constructor; being a QPointer, it reads null once the module is destroyed.
QPointer<TF_DataModule> F_DataModule;

namespace {

// Queries whose statement no window replaces.
struct Declared {
    const char* name;
    const char* sql;
};

// Several names share one statement text, yet each gets its own DmQuery, so windows bound to them
// open and close independently.
const Declared kDeclared[] = {
    {"QueryXtzt", "select * from jxc_xtzt order by id "},
    {"ADOQueryGoodsClass", "select * from jxc_goodsclass order by gc_key"},
    {"ADOQueryGoodsClass2", "select * from jxc_goodsclass where gc_pid<>0 order by gc_key"},
    {"Q_GCSpxs", "select * from jxc_goodsclass where gc_pid<>0 order by gc_key"},
    {"Q_GoodsClassXsth", "select * from jxc_goodsclass where gc_pid<>0 order by gc_key"},
    {"Q_GClass", "select * from jxc_goodsclass where gc_pid<>0 order by gc_key"},
    {"Q_GClass2", "select * from jxc_goodsclass where gc_pid<>0 order by gc_key"},
    {"Q_GClass5", "select * from jxc_goodsclass order by gc_key"},
    {"Q_GClassA", "select * from jxc_goodsclass order by gc_key"},
    {"Q_Color", "select * from jxc_color order by id desc"},
    {"Q_Dw", "select * from jxc_dw order by id desc"},
    {"QueryGoodsFilter", "select g_name from jxc_goods"},
    {"Q_GhsType", "select * from jxc_ghstype order by id"},
    {"Q_Zone", "select * from jxc_zone order by id"},
    {"Q_Admin",
     "select a.*,b.r_name from jxc_admin a,jxc_role b where a.r_sn=b.r_sn order by a.id"},
    {"Q_Role", "select * from jxc_role order by id"},
    {"Q_Dept", "select * from jxc_dept order by id"},
    {"Q_Hjxx", "select * from jxc_hjxx order by id "},
    {"Q_Tm", "select a.*,b.g_name,g_sptm,g_sj from jxc_tm a,jxc_goods b where a.g_sn=b.g_sn "
             "order by a.id"},
    {"Q_Goods8", "select g_sn,g_name,g_jm,g_sptm,g_sj from jxc_goods where g_sn<>'00000000' "
                 "and g_jy=0 and g_sptm<>'' order by g_sn"},
};

// The shared window queries whose statement the windows set before opening.
const char* const kWindowQueries[] = {
    "Q_Goods",     "Q_GoodsPrin", "Q_GoodsClass", "Q_Importchk",   "Q_Import",      "Q_ImportData",
    "Q_Ghsxx",     "Q_Khtype",    "Q_Khxx",       "Q_Goods1",      "Q_Goods2",      "Q_Jhsp",
    "Q_GoodsJh",   "Q_Tempspxf",  "Q_Shdj",       "Q_Shsp",        "Q_Thsp",        "Q_GoodsTh",
    "Q_GoodsHZ",   "Q_GoodsList", "Q_Thd",        "Q_Thsp2",       "Q_GoodsListTh", "Q_Nzjs",
    "Q_Kcbj",      "Q_Plxx",      "Q_Ysk",        "Q_Yskhz",       "Q_Yskdj",       "Q_JhLs",
    "Q_Scrksp",    "Q_Scrkspwsh", "Q_Scrkdwsh",   "Q_GhsDJ",       "Q_Scrk11",      "Q_Scrk12",
    "Q_Scrk21",    "Q_Scrk22",    "Q_Scrk3",      "Q_Bmlysp",      "Q_BmlyDjb",     "Q_BmlyDjb2",
    "Q_BmlyHzb",   "Q_BmlyHzb2",  "Q_BmlyMxb",    "Q_Lsxssp",      "Q_Xsth",        "Q_GoodsXs",
    "Q_GoodsKhHZ", "Q_GoodsXsth", "Q_Xsthd",      "Q_Xsth2",       "Q_XsLs",        "Q_KhDj",
    "Q_KhDjList",  "Q_GXsHZ",     "Q_GList",      "Q_GList2",      "Q_Rktj",        "Q_Kcpdsp",
    "Q_Kcpd",      "Q_Kcpdsp2",   "Q_Kcpdcx",     "Q_Kcpdcx1",     "Q_Kcpdcx2",     "Q_Jxcmx",
    "Q_Jxchz",     "Q_Goods3",    "Q_JhImport",   "Q_Khbj",        "Q_Mltj",        "Q_Fhtj",
    "Q_User",      "Q_Ckxx",      "Q_GhsDjFk",    "Q_Kccx1",       "Q_Kccx2",       "Q_Kcdbsh",
    "Q_Kcdbsh2",   "Q_Dbsp",      "Q_DbGoods1",   "Q_DbGoods2",    "Q_Spxf",        "Q_Dbdjb",
    "Q_Dbdjb1",    "Q_Dbhzb",     "Q_Dbhzb1",     "Q_Dbmxb",       "Q_Kcsp",        "Q_GoodsPrice",
    "Q_Bmlycx1",   "Q_Bmlycx2",   "Q_Xstj6",      "Q_Xstj4",       "Q_Xstj3",       "Q_Xstj2",
    "Q_Xstj",      "Q_Xstj1",     "Q_Xstj5",      "Q_GoodsRemind", "Q_BsbyList2",   "Q_BsbyList3",
    "Q_Bsbysh",    "Q_Bsbysh2",   "Q_Bsby",       "Q_Spxf2",       "Q_GList8",      "Q_GList9",
    "Q_Bsby1",     "Q_BsbyList",  "Q_BsbyHzb",    "Q_Xjyh2",       "Q_Sjtx1",       "Q_Jhsp2",
};

} // namespace

TF_DataModule::TF_DataModule(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("F_DataModule"));
    F_DataModule = this;
    addQuery(QStringLiteral("QueryTmp"), kWorkConnection);
    addQuery(QStringLiteral("QueryTmp2"), kWorkConnection);
    addQuery(QStringLiteral("QuerySelect"), kWorkConnection);
    addQuery(QStringLiteral("QueryTmpZT"), kCatalogConnection);
    for (const auto& d : kDeclared) {
        const QString name = QString::fromLatin1(d.name);
        // QueryXtzt is the only declared query on the catalogue connection; every other declared
        // query reads the working set.
        addQuery(name, name == QLatin1String("QueryXtzt") ? kCatalogConnection : kWorkConnection,
                 QString::fromUtf8(d.sql));
    }
    // These start without a statement, so opening one before a window sets its text has nothing to
    // run.
    for (const char* name : kWindowQueries)
        addQuery(QString::fromLatin1(name), kWorkConnection);
}

// Runs before QObject deletes the DmQuery children, so every query is closed while its object
// still exists.
TF_DataModule::~TF_DataModule() {
    closeAllQueries();
}

// Parented to the module, which therefore owns and deletes each query; an empty `declared` leaves
// the statement unset.
void TF_DataModule::addQuery(const QString& name, const QString& connection,
                             const QString& declared) {
    auto* q = new DmQuery(name, connection, this);
    if (!declared.isEmpty())
        q->setSqlText(declared);
    m_queries.insert(name, q);
}

// The constructor opens no connection; this can raise DbError, and that error names jxc.db, so the
// application handler ends the program on it.
void TF_DataModule::DataModuleCreate() {
    connectDatabase(kBuiltInDbFile);
}

DmQuery& TF_DataModule::query(const QString& name) const {
    // QHash::value yields null for an unknown name, which is turned into a DbError rather than a
    // null dereference.
    DmQuery* q = m_queries.value(name);
    if (!q)
        throw DbError(QStringLiteral("数据模块中没有查询 %1").arg(name));
    return *q;
}

void TF_DataModule::closeAllQueries() {
    // std::as_const keeps the range loop from detaching the hash.
    for (DmQuery* q : std::as_const(m_queries))
        q->close();
}

// For example, closeQueriesOn(kCatalogConnection) closes only QueryTmpZT and QueryXtzt, the two
// queries built on that connection.
void TF_DataModule::closeQueriesOn(const QString& connection) {
    for (DmQuery* q : std::as_const(m_queries))
        if (q->connectionName() == connection)
            q->close();
}

TF_DataModule::ErrorOutcome TF_DataModule::ApplicationEvents1Exception(const DbError& error,
                                                                       Prompt& prompt) {
    const QString& message = error.message();
    // The match ignores case, so "JXC.DB" counts as well; errors about another set's file or the
    // catalogue are only warned about.
    if (!message.contains(kBuiltInDbFile, Qt::CaseInsensitive)) {
        prompt.warn(message);
        return ErrorOutcome::Continue;
    }
    // The blank line separates the cause from the exit notice.
    const QString ending = QStringLiteral("\r\n\r\n系统将退出！");
    switch (error.kind()) {
    // Refusal and NotOurs replace the message with the unrecognised-format text; every other kind
    // keeps its own words.
    case DbError::Kind::Refusal:
    case DbError::Kind::NotOurs:
        prompt.warn(QStringLiteral("数据库格式不可识别！") + ending);
        break;
    default:
        prompt.warn(message + ending);
        break;
    }
    return ErrorOutcome::Quit;
}
