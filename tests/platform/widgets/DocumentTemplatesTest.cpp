/*
 * Checks that each shipped print template fits an A4 portrait page, shows money fields only when
 * it is priced, and prints thirty lines as a two-page document. The documentTemplates table drives
 * all three tests, and each test loads the template from the source tree with loadShipped. The
 * second test fills the template with the report designer's sample data, and the third with
 * documents the fixture saves in an account-set database. expectTwoPageDocument holds the shared
 * page, line and totals checks.
 */
#include "support/AccountSetFixture.h"

#include "admin/Bbsj.h"
#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/PrintPreparation.h"
#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportXml.h"

#include <gtest/gtest.h>

// The printed documents: the templates shipped in resources/report, laid over the data the
// print preparation gives them.

namespace {

// One row per shipped template. Several rows share a type and kind: a priced template and its
// unpriced variant read the same document.
struct DocumentTemplate {
    const char* name;
    const char* title; // the document kind under the company name
    const char* type;  // the print lines' document type
    const char* kind;  // the print variables' kind
    bool priced;
};

// Names ending in 2 or 4 are the unpriced variants. sctkd and bmthd keep the kind of their
// counterpart (SC, LY) but read their own document type (ST, LT).
const DocumentTemplate documentTemplates[] = {
    {"cgjh", "采购入库单", "CJ", "cgjh", true},  {"cgjh2", "采购入库单", "CJ", "cgjh", false},
    {"cgth", "采购退货单", "CT", "cgth", true},  {"cgth2", "采购退货单", "CT", "cgth", false},
    {"scrkd", "生产入库单", "SC", "SC", true},   {"sctkd", "次品返工单", "ST", "SC", true},
    {"scrkd2", "生产入库单", "SC", "SC", false}, {"sctkd2", "次品返工单", "ST", "SC", false},
    {"spxs", "商品销售单", "XS", "spxs", true},  {"spxs4", "商品销售单", "XS", "spxs", false},
    {"xsth", "顾客退货单", "XT", "xsth", true},  {"xsth4", "顾客退货单", "XT", "xsth", false},
    {"bmlyd", "部门领用单", "LY", "LY", true},   {"bmthd", "部门退回单", "LT", "LY", true},
    {"kcpdd", "库存盘点单", "PD", "kcpd", true},
};

QString name(const DocumentTemplate& d) {
    return QString::fromLatin1(d.name);
}

// The shipped file, read from the source tree.
ReportTemplate loadShipped(const DocumentTemplate& d) {
    // JXC_SOURCE_DIR is spliced in as a literal, so the test reads the files in the source tree;
    // for example "cgjh" gives ".../resources/report/cgjh.xml".
    const QString path =
        QStringLiteral(JXC_SOURCE_DIR "/resources/report/") + name(d) + QStringLiteral(".xml");
    ReportTemplate t;
    QString error;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // On a failed read the error is reported and a default template is returned, so the caller's
    // checks fail after it.
    EXPECT_TRUE(readReportTemplate(path, t, error)) << error.toStdString();
    return t;
}

// Each matching item adds its bool, which counts as 0 or 1.
int countIn(const PreparedPage& page, BandKind band) {
    int n = 0;
    for (const PreparedItem& it : page.items)
        n += it.band == band;
    return n;
}

// Only an exact text match in the given band counts.
bool hasText(const PreparedPage& page, BandKind band, const QString& text) {
    for (const PreparedItem& it : page.items)
        if (it.band == band && it.object.text == text)
            return true;
    return false;
}

// Thirty lines: two pages, the page header (title and column headings) on both, the lines
// running over onto the second page and the totals once, after the last line.
void expectTwoPageDocument(const ReportTemplate& t, const PreparedReport& r,
                           const DocumentTemplate& d) {
    // All preparation problems are joined one per line, so the message shows each of them.
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(r.pages.size(), 2);
    // Each printed line places every object of the MasterData band once. Dividing a page's
    // MasterData items by this count gives its lines; for example 240 items over 8 objects is 30
    // lines. This relies on the template having that band.
    const int perLine = static_cast<int>(t.band(BandKind::MasterData)->objects.size());
    int lines = 0;
    for (const PreparedPage& page : r.pages) {
        EXPECT_TRUE(hasText(page, BandKind::PageHeader, QString::fromUtf8(d.title)));
        EXPECT_TRUE(hasText(page, BandKind::PageHeader, QStringLiteral("商品名称")));
        // A page without lines would mean the lines did not run over onto it.
        EXPECT_GT(countIn(page, BandKind::MasterData), 0);
        lines += countIn(page, BandKind::MasterData) / perLine;
    }
    EXPECT_EQ(lines, 30);
    // The totals come only after the last line, so all Summary objects must sit on the second page
    // and none on the first.
    EXPECT_EQ(countIn(r.pages.at(0), BandKind::Summary), 0);
    EXPECT_EQ(countIn(r.pages.at(1), BandKind::Summary), t.band(BandKind::Summary)->objects.size());
}

} // namespace

// The 0.001 margins let an object end exactly at the printable edge or the band bottom despite
// floating-point rounding.
TEST(DocumentTemplates, FitThePageAndShowPricesOnlyWhereAllowed) {
    for (const DocumentTemplate& d : documentTemplates) {
        SCOPED_TRACE(d.name);
        const ReportTemplate t = loadShipped(d);
        EXPECT_EQ(t.page.paper, QStringLiteral("A4"));
        EXPECT_EQ(t.page.orientation, PageOrientation::Portrait);
        ASSERT_TRUE(t.band(BandKind::MasterData));
        EXPECT_EQ(t.band(BandKind::MasterData)->dataset, kPrintLinesDataset);
        bool showsMoney = false;
        for (const ReportBand& b : t.bands) {
            for (const ReportObject& o : b.objects) {
                EXPECT_LE(o.rect.right(), t.page.printableWidth() + 0.001) << o.text.toStdString();
                EXPECT_LE(o.rect.bottom(), b.height + 0.001) << o.text.toStdString();
                // A closing quote after "_dj" or "_zje" matches only field names that end there;
                // the bracketed names are the amount variables. The check runs both ways, so a
                // priced template without any of them fails as well.
                for (const char* money : {"_dj\"", "_zje\"", "[yf]", "[sf]", "[xxyf]", "[khqk]"})
                    showsMoney = showsMoney || o.text.contains(QLatin1String(money));
            }
        }
        EXPECT_EQ(showsMoney, d.priced);
    }
}

// Every name a template uses is one the report designer offers for it, and thirty lines of
// the designer's sample data print as a two-page document.
TEST(DocumentTemplates, UseOnlyTheNamesTheDesignerOffers) {
    for (const DocumentTemplate& d : documentTemplates) {
        SCOPED_TRACE(d.name);
        const ReportTemplate t = loadShipped(d);
        // expectTwoPageDocument reads the Summary band's objects, so its absence stops this
        // template's checks here.
        ASSERT_TRUE(t.band(BandKind::Summary));
        // The designer context is looked up by the template name with ".fr3", and sampleData(30)
        // asks for thirty lines.
        const ReportData data =
            reportDesignContext(name(d) + QStringLiteral(".fr3")).sampleData(30);
        expectTwoPageDocument(t, prepareReport(t, data), d);
    }
}

// Adds the goods "T1" and, for each document type, one saved document of thirty lines to the
// account set that AccountSetTest sets up.
class DocumentTemplatesPrintTest : public AccountSetTest {
protected:
    // A saved document of `type` (numbered type + "24050600001") with 30 lines of the goods
    // "T1".
    void addDocument(const QString& type, const QString& number) {
        // For each type, the insert for the document header and the insert for one line. Both bind
        // the document number to their single placeholder.
        struct Statements {
            const char* type;
            const char* header;
            const char* line;
        };
        // The header figures agree with thirty lines. For example, CJ's 375 is 30 lines × 12.5,
        // and PD's 60 and 30 are 30 × 2 and 30 × 1. SC and ST share jxc_scrkd, told apart by a
        // flag of 1 or -1, as LY and LT share jxc_bmlyd.
        static const Statements statements[] = {
            {"CJ",
             "insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,j_yhje,u_sn,j_note,"
             "a_name,j_status,j_checker,j_jsfs) values (?,'100001','100001','2024-05-06',375,300,"
             "0,'100001','货到付款','admin',1,'admin',1)",
             "insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values "
             "(?,'T1',12.5,1,12.5,'admin','')"},
            {"CT",
             "insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,"
             "a_name,th_status,th_jsfs) values (?,'100001','100001','2024-05-06',-375,-375,"
             "'100001','','admin',1,0)",
             "insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,t_ph) values "
             "(?,'T1',12.5,1,12.5,'admin','')"},
            {"XS",
             "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,"
             "ls_note,a_name,ls_status,ls_jsfs) values (?,'100001','100001','2024-05-06',375,"
             "300,0,'100001','','admin',0,1)",
             "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_cbj,ls_zcb,a_name,"
             "t_ph,t_zp) values (?,'T1',12.5,1,12.5,1,10,10,'admin','','')"},
            {"XT",
             "insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,"
             "a_name,th_status,th_jsfs) values (?,'100001','100001','2024-05-06',-375,-375,"
             "'100001','','admin',0,1)",
             "insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_dzl,th_cbj,th_zcb,a_name,"
             "t_ph) values (?,'T1',12.5,1,12.5,1,10,10,'admin','')"},
            {"SC",
             "insert into jxc_scrkd (gl_djh,de_sn,ck_sn,sc_rq,sc_yfje,sc_sfje,u_sn,sc_note,a_name,"
             "sc_status,sc_flag) values (?,'100002','100001','2024-05-06',375,375,'100001','',"
             "'admin',0,1)",
             "insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,a_name,t_ph) values "
             "(?,'T1',12.5,1,12.5,1,'admin','')"},
            {"ST",
             "insert into jxc_scrkd (gl_djh,de_sn,ck_sn,sc_rq,sc_yfje,sc_sfje,u_sn,sc_note,a_name,"
             "sc_status,sc_flag) values (?,'100002','100001','2024-05-06',-375,-375,'100001','',"
             "'admin',0,-1)",
             "insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,a_name,t_ph) values "
             "(?,'T1',12.5,1,12.5,-1,'admin','')"},
            {"LY",
             "insert into jxc_bmlyd (gl_djh,de_sn,ck_sn,ly_rq,ly_sl,ly_zje,u_sn,ly_note,a_name,"
             "ly_status,ly_flag) values (?,'100003','100001','2024-05-06',30,375,'100001','',"
             "'admin',0,1)",
             "insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,a_name,t_ph) values "
             "(?,'T1',1,12.5,12.5,1,'admin','')"},
            {"LT",
             "insert into jxc_bmlyd (gl_djh,de_sn,ck_sn,ly_rq,ly_sl,ly_zje,u_sn,ly_note,a_name,"
             "ly_status,ly_flag) values (?,'100003','100001','2024-05-06',30,-375,'100001','',"
             "'admin',0,-1)",
             "insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,a_name,t_ph) values "
             "(?,'T1',1,12.5,12.5,-1,'admin','')"},
            {"PD",
             "insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_sl,kc_sl,u_sn,pd_note,a_name,pd_status) "
             "values (?,'100001','2024-05-06',60,30,'100001','','admin',0)",
             "insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) values "
             "(?,'T1',2,1,12.5,12.5,'admin')"},
        };
        // A type not in the table inserts nothing. Otherwise the header goes in first, then thirty
        // identical lines.
        for (const Statements& s : statements) {
            if (type != QLatin1String(s.type))
                continue;
            execSql(QString::fromUtf8(s.header), {number});
            for (int i = 0; i < 30; ++i)
                execSql(QString::fromUtf8(s.line), {number});
        }
    }

    void SetUp() override {
        AccountSetTest::SetUp();
        execSql(
            QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,"
                           "color_name,g_jy) values ('T1','测试商品','CSSP','个','500g','',0)"));
        // These types cover every type column of documentTemplates, numbered as in the test, e.g.
        // "CJ24050600001".
        for (const char* type : {"CJ", "CT", "XS", "XT", "SC", "ST", "LY", "LT", "PD"})
            addDocument(QString::fromLatin1(type),
                        QString::fromLatin1(type) + QStringLiteral("24050600001"));
    }
};

// A saved document of each kind, prepared as its window prints it: everything the template
// shows resolves, over two pages.
TEST_F(DocumentTemplatesPrintTest, ResolveEverythingThePrintPreparationGives) {
    for (const DocumentTemplate& d : documentTemplates) {
        SCOPED_TRACE(d.name);
        const QString type = QString::fromLatin1(d.type);
        const QString number = type + QStringLiteral("24050600001");
        ReportData data;
        const QString kind = QString::fromLatin1(d.kind);
        // companyName, companyTele and companyAddress are the fixture's. Only the SC and LY kinds
        // are given them here.
        if (kind == u"SC" || kind == u"LY") {
            // These windows bind the company themselves; the preparation adds the document.
            data.setVariable(QStringLiteral("comName"), companyName);
            data.setVariable(QStringLiteral("comTele"), companyTele);
            data.setVariable(QStringLiteral("comAddress"), companyAddress);
        }
        // The lines are chosen by document type and the variables by kind. So sctkd prints the ST
        // document's lines with the variables of kind SC.
        preparePrintLines(data, number, type);
        setPrintVariables(data, number, kind);
        const ReportTemplate t = loadShipped(d);
        expectTwoPageDocument(t, prepareReport(t, data), d);
    }
}
