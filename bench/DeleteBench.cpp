// The test of who names a master row (engine/NamedRows), which every master-data delete runs
// twice (before its question and in its transaction), on the large account set: a new row of
// each kind that nothing names, so that every place is read to its end. Runs inside
// jxc_ledger_bench, on its copy of the 1,000,000-row set; the row is added and removed around
// each repetition, untimed.
// - master_data_delete/unused/<kind>: one test of the row.

#include "BenchStats.h"

#include "dataaccess/DataAccess.h"
#include "engine/NamedRows.h"

#include <benchmark/benchmark.h>

namespace {

struct DeleteCase {
    const char* name;
    NamedRow kind;
    const char* insert; // the row, number '999999' (and, where rows name it so, its name)
};

const DeleteCase kCases[] = {
    {"operator", NamedRow::Operator,
     "insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('999999','无业务操作员','100001','')"},
    {"employee", NamedRow::Employee,
     "insert into jxc_user (u_sn,u_name) values ('999999','无业务员工')"},
    {"warehouse", NamedRow::Warehouse,
     "insert into jxc_ckxx (ck_sn,ck_name) values ('999999','无业务仓库')"},
    {"supplier", NamedRow::Supplier,
     "insert into jxc_ghsxx (ghs_sn,ghs_name) values ('999999','无业务供货商')"},
    {"customer", NamedRow::Customer,
     "insert into jxc_khxx (kh_sn,kh_name) values ('999999','无业务客户')"},
    {"department", NamedRow::Department,
     "insert into jxc_dept (de_sn,de_name) values ('999999','无业务部门')"},
    {"role", NamedRow::Role, "insert into jxc_role (r_sn,r_name) values ('999999','无业务角色')"},
    {"region", NamedRow::Region,
     "insert into jxc_zone (z_sn,z_name) values ('999999','无业务地区')"},
};

void unusedRow(benchmark::State& state, const DeleteCase& c) {
    const QString sn = QStringLiteral("999999");
    const QString remove =
        QStringLiteral("delete from %1 where %2=?").arg(namedTable(c.kind), namedKeyColumn(c.kind));
    for (auto _ : state) {
        state.PauseTiming();
        execSql(QString::fromUtf8(c.insert));
        state.ResumeTiming();
        const bool named = rowIsNamed(c.kind, sn);
        state.PauseTiming();
        execSql(remove, {sn});
        if (named)
            state.SkipWithError("the new row is named");
        state.ResumeTiming();
    }
}

} // namespace

void registerDeleteBenchmark() {
    for (const DeleteCase& c : kCases)
        withFirstRun(
            benchmark::RegisterBenchmark(
                (QByteArray("master_data_delete/unused/") + c.name).constData(), unusedRow, c))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
}
