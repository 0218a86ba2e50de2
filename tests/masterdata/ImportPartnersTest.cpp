/*
 * Imports suppliers and customers from generated workbooks through ImportSession, then checks each
 * sheet row's outcome, the closing summary, the partner rows written and the opening payable or
 * receivable entries. Each test builds a PartnerImportTarget for one PartyKind and wraps it in a
 * session. It then opens a workbook, stages the rows and runs the import, in that order; the third
 * test changes the ticks between staging and running. The account set already holds partner
 * 100001, so the first imported row becomes 100002.
 */
#include "ImportTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "masterdata/imports/Ghsgl_ImportLogic.h"
#include "platform/Clock.h"

#include <QDate>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

using ImportPartnersTest = ImportTest;

// Seventy characters, more than the name column keeps; the last row checks that the name is cut to
// 64.
const QString longName = QString(70, QChar(0x957f)); // 长 × 70

TEST_F(ImportPartnersTest, SuppliersWithTheirOpeningPayables) {
    PartnerImportTarget target(PartyKind::Supplier);
    ImportSession session(target);
    const QVariant none;
    // Sheet rows 2 to 10. Row 2 is imported. Row 3 repeats the account set's own supplier, row 4
    // has only blanks for a name, and row 5 has no name cell and is skipped without an outcome.
    // Row 6 repeats row 2 and row 7 has a non-numeric payable. Rows 8 and 9 have a zero payable,
    // once as a number and once as text, and row 10 has an over-long name and contact.
    const QList<QVariantList> rows = {
        {u("华为技术"), u("张三"), u("13800000000"), 100, u("D级供货商"), u("华南"), u("深圳"),
         u("首批")},
        {u("普通供货商")},
        {u("   "), none, u("13900000000")}, // a blank name: an empty row would be passed over
        {none, u("无名")},
        {u("华为技术")},
        {u("中兴"), none, none, u("abc")},
        {u("小米"), none, none, 0},
        {u("零点"), none, none, u("0.00")},
        {longName, u("一二三四五六七八九十一二三四五六七"), none, none, u("D级供货商"), u("华南")},
    };
    ASSERT_TRUE(
        session.openWorkbook(workbook({u("供货商名称"), u("联系人"), u("联系电话"), u("期初应付"),
                                       u("供货商类型"), u("所属地区"), u("联系地址"), u("备注")},
                                      rows),
                             prompt));
    session.stage();
    ASSERT_EQ(session.run(prompt), ImportOutcome::Done);
    // Row 5 is absent and the other rows keep their sheet numbers; the 8 staged rows give 4
    // imported (2, 8, 9, 10) and 4 failed (3, 4, 6, 7).
    EXPECT_EQ(outcomes(session),
              (QStringList{u("2:imported:导入成功"), u("3:failed:导入失败,供货商已经存在!"),
                           u("4:failed:导入失败,供货商名称不能为空!"),
                           u("6:failed:导入失败,供货商已经存在!"),
                           u("7:failed:导入失败,期初应付不是数字!"), u("8:imported:导入成功"),
                           u("9:imported:导入成功"), u("10:imported:导入成功")}));
    EXPECT_EQ(prompt.last(), u("导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入4条\r\n\r\n失败4条\r\n\r\n"
                               "取消导入0条"));
    // Both bounds are exclusive, which leaves rows 2, 8 and 9 as 100002 to 100004. Fields under
    // coalesce that show as nothing rather than '-' were written as empty text. The short code is
    // the name's initials, e.g. 华为技术 gives HWJS.
    EXPECT_EQ(columnTexts(u("select ghs_sn||'|'||ghs_name||'|'||ghs_jm||'|'||ghs_lwje||'|'||"
                            "coalesce(ghs_lxr,'-')||'|'||coalesce(gt_name,'-')||'|'||"
                            "coalesce(z_name,'-')||'|'||ghs_default||ghs_forbid from jxc_ghsxx "
                            "where ghs_sn>'100001' and ghs_sn<'100005' order by ghs_sn")),
              (QStringList{u("100002|华为技术|HWJS|100.0|张三|D级供货商|华南|00"),
                           u("100003|小米|XM|0.0||||00"), u("100004|零点|LD|0.0||||00")}));
    // Row 10 became 100005, with its name cut to 64 characters and its contact to 16 of its 17.
    EXPECT_EQ(scalar(u("select length(ghs_name)||'|'||ghs_lxr from jxc_ghsxx where "
                       "ghs_sn='100005'")),
              u("64|一二三四五六七八九十一二三四五六"));
    // Opening entries: a registration, audited, and its ledger copy; none for "0".
    const QString today = Clock::today().toString(u("yyyy-MM-dd"));
    // Document numbers are YF, then the date as yyMMdd, then a counter starting at 10001.
    const QString docNo = u("YF") + Clock::today().toString(u("yyMMdd")) + u("10001");
    // The numeric 0 of 小米 (100003) gives no entry, while the text 0.00 of 零点 (100004) gives a 0.0
    // entry numbered 10002. Each entry is checked by admin and carries user 100001.
    EXPECT_EQ(
        columnTexts(u("select k_ghskh||'|'||gl_djh||'|'||k_rq||'|'||k_djlx||'|'||k_djtxt||"
                      "'|'||k_fkfs||'|'||k_note||'|'||k_yfje||'|'||k_ljje||'|'||k_check||"
                      "'|'||k_checker||'|'||u_sn from jxc_ysyfk_dj order by id")),
        (QStringList{u("100002|") + docNo + u("|") + today +
                         u("|YF|期初应付款|期初应付款|导入时应付款|100.0|100.0|1|admin|100001"),
                     u("100004|YF") + docNo.mid(2, 6) + u("10002|") + today +
                         u("|YF|期初应付款|期初应付款|导入时应付款|0.0|0.0|1|admin|100001")}));
    // Each registration has a matching ledger row of type ghs with the same amounts.
    EXPECT_EQ(columnTexts(u("select k_ghskh||'|'||k_type||'|'||k_yfje||'|'||k_ljje from jxc_ysyfk "
                            "order by id")),
              (QStringList{u("100002|ghs|100.0|100.0"), u("100004|ghs|0.0|0.0")}));
    // A new type and region are added once.
    EXPECT_EQ(scalar(u("select count(*) from jxc_ghstype where gt_name='D级供货商'")), u("1"));
    // Rows 2 and 10 both name the type D级供货商 and the region 华南, yet each is stored once; the
    // region's short code is HN.
    EXPECT_EQ(scalar(u("select max(z_jm)||'|'||count(*) from jxc_zone where z_name='华南'")),
              u("HN|1"));
}

// A known customer level gives its kt_sn, here 1002; an unknown one such as 九级 falls back to 1000,
// 零售客户.
TEST_F(ImportPartnersTest, CustomersWithLevelsAndReceivables) {
    PartnerImportTarget target(PartyKind::Customer);
    ImportSession session(target);
    ASSERT_TRUE(
        session.openWorkbook(workbook({u("客户名称"), u("期初应收"), u("客户类型"), u("所属地区")},
                                      {{u("甲公司"), 50, u("二级"), u("华北")},
                                       {u("乙公司"), QVariant(), u("九级")},
                                       {u("普通客户")},
                                       {u("丙公司"), u("x")}}),
                             prompt));
    session.stage();
    ASSERT_EQ(session.run(prompt), ImportOutcome::Done);
    // 普通客户 already exists in the account set, and x is not a number.
    EXPECT_EQ(outcomes(session), (QStringList{u("2:imported:导入成功"), u("3:imported:导入成功"),
                                              u("4:failed:导入失败,客户已经存在!"),
                                              u("5:failed:导入失败,期初应收不是数字!")}));
    // 乙公司 had no receivable, so its balance is 0.0. A '-' in the contact field shows a null, since
    // this sheet has no contact column.
    EXPECT_EQ(
        columnTexts(u("select kh_sn||'|'||kh_name||'|'||kt_sn||'|'||kt_name||'|'||kh_lwje||"
                      "'|'||coalesce(kh_lxr,'-') from jxc_khxx where kh_sn>'100001' "
                      "order by kh_sn")),
        (QStringList{u("100002|甲公司|1002|二级|50.0|-"), u("100003|乙公司|1000|零售客户|0.0|-")}));
    // Only 甲公司 gets an opening entry, of kind YS and type kh; the missing amount of 乙公司 gives
    // none.
    EXPECT_EQ(columnTexts(u("select k_ghskh||'|'||k_type||'|'||k_djlx||'|'||k_djtxt||'|'||"
                            "k_note||'|'||k_yfje from jxc_ysyfk_dj")),
              QStringList{u("100002|kh|YS|期初应收款|导入时应收款|50.0")});
    EXPECT_EQ(columnTexts(u("select k_ghskh||'|'||k_ljje from jxc_ysyfk")),
              QStringList{u("100002|50.0")});
}

// Ticks are kept in the staging table jxc_importdata as id_sele; rows still unticked when the
// import runs count as cancelled, not failed.
TEST_F(ImportPartnersTest, UntickedRowsAreCancelled) {
    PartnerImportTarget target(PartyKind::Supplier);
    ImportSession session(target);
    ASSERT_TRUE(session.openWorkbook(workbook({u("供货商名称")}, {{u("甲")}, {u("乙")}}), prompt));
    session.stage();
    session.selectAll(false);
    EXPECT_EQ(scalar(u("select count(*) from jxc_importdata where id_sele=0")), u("2"));
    // Index 1 is the second staged row, 乙.
    session.setRowSelected(1, true);
    ASSERT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(prompt.last(), u("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败0条\r\n\r\n"
                               "取消导入1条"));
    // Only 乙 is added after the existing supplier.
    EXPECT_EQ(columnTexts(u("select ghs_name from jxc_ghsxx order by id")),
              (QStringList{u("普通供货商"), u("乙")}));
}

} // namespace
