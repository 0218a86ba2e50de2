/*
 * Exercises the goods import: a workbook's columns are mapped by caption into jxc_importchk, stage
 * lists each row with a preview in jxc_importdata, and run writes each listed row as a goods
 * record, a stock row in the chosen warehouse and an opening ledger entry, or records why it
 * failed. The fixture holds one GoodsImportTarget whose settings supply class, warehouse and
 * numbering rules, and one ImportSession bound to it. Outcomes read as 'sheet row:state:message',
 * and the closing prompt counts total, imported, failed and cancelled rows. Unreadable workbooks,
 * cancellation and database failure all leave the tables as they were.
 */
#include "ImportTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "masterdata/imports/Spxxgl_ImportLogic.h"
#include "platform/Clock.h"
#include "platform/workbook/WorkbookError.h"
#include "support/ZipWriter.h"

#include <QDate>
#include <QFile>

#include <new>
#include <stdexcept>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

class ImportGoodsTest : public ImportTest {
protected:
    // Seeds A100 in class 1000 so duplicates can be tested, and points the target at that class
    // (cid 2) and warehouse 100001, which the written rows below carry.
    void SetUp() override {
        ImportTest::SetUp();
        execSql(u("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_jy,g_kc) values "
                  "('A100','旧商品','1000',2,0,0)"));
        target.settings.classCid = 2;
        target.settings.classSn = u("1000");
        target.settings.warehouseSn = u("100001");
    }

    // EXPECT rather than ASSERT on opening, so run is still reached and its outcome returned when
    // opening fails.
    ImportOutcome importRows(const QStringList& headers, const QList<QVariantList>& rows) {
        EXPECT_TRUE(session.openWorkbook(workbook(headers, rows), prompt));
        session.stage();
        return session.run(prompt);
    }

    static QString goods(const QString& sn, const QString& columns) {
        return scalar(u("select ") + columns + u(" from jxc_goods where g_sn=?"), {sn});
    }

    // Declared before session, so it is constructed first; settings changed after construction are
    // still seen by the session, as the refusal test relies on.
    GoodsImportTarget target;
    ImportSession session{target};
};

// Both exceed the 64-character limit: an over-long name is cut to 64, an over-long barcode fails
// the row.
const QString longName = QString(70, QChar(0x957f)); // 长 × 70
const QString longCode = QString(70, QLatin1Char('9'));

TEST_F(ImportGoodsTest, RowsAreWrittenOrRefusedOneByOne) {
    target.settings.autoNumber = false;
    const QStringList headers{u("商品编号"), u("商品名称"), u("单位"),     u("规格型号"),
                              u("颜色"),     u("预设进价"), u("预设售价"), u("成本总额"),
                              u("期初库存"), u("商品条码"), u("所在货架"), u("备注"),
                              u("产地X")};
    const QVariant none;
    struct Case {
        QVariantList row;
        const char* outcome; // "" when the row is not listed
    };
    // Rows 7 and 8 have no usable name (null or spaces) and are not listed; row 4 clashes with
    // S001 despite its lower case, and row 9 takes a number from the class serial even with
    // autoNumber off.
    const QList<Case> cases = {
        {{u("S001"), u("螺丝刀（十字）"), u("把"), u("PH2"), u("红色"), 5, 8, 100, 8,
          u("6901234567892"), u("一号架"), u("进口"), u("x")},
         "2:imported:导入成功"},
        {{u("A100"), u("重号商品")}, "3:failed:导入失败,商品编号已经存在!"},
        {{u("s001"), u("同一工作簿重号")}, "4:failed:导入失败,商品编号已经存在!"},
        {{u("S004"), u("扳手"), none, none, none, u("abc")}, "5:failed:导入失败,预设进价不是数字!"},
        {{u("S005"), longName}, "6:imported:导入成功"},
        {{u("S006"), none}, ""},
        {{u("S007"), u("   ")}, ""},
        {{none, u("无编号商品")}, "9:imported:导入成功"},
        {{u("S009"), u("条码太长"), none, none, none, none, none, none, none, longCode},
         "10:failed:导入失败,商品条码超过64个字符!"},
        {{u("S010"), u("单引号'商品"), none, none, none, none, none, none, u("2.5")},
         "11:imported:导入成功"},
        {{u("S011"), u("数量有误"), none, none, none, none, none, none, u("三")},
         "12:failed:导入失败,期初库存不是数字!"},
    };
    QList<QVariantList> rows;
    QStringList expected;
    for (const Case& c : cases) {
        rows.append(c.row);
        if (*c.outcome)
            expected.append(u(c.outcome));
    }
    const int ledgerBefore = count(u("jxc_goodslist"));
    ASSERT_EQ(importRows(headers, rows), ImportOutcome::Done);
    EXPECT_EQ(outcomes(session), expected);
    // Nine listed rows: four imported (rows 2, 6, 9 and 11), five failed, none unticked.
    EXPECT_EQ(prompt.last(), u("导入完毕\r\n\r\n共9条记录\r\n\r\n成功导入4条\r\n\r\n失败5条\r\n\r\n"
                               "取消导入0条"));

    // What was written: the goods, their stock rows and opening ledger rows, nothing else.
    EXPECT_EQ(columnTexts(u("select g_sn from jxc_goods where g_sn<>'00000000' order by id")),
              (QStringList{u("A100"), u("S001"), u("S005"), u("20000001"), u("S010")}));
    EXPECT_EQ(goods(u("S001"), u("g_name||'|'||g_jm||'|'||dw_name||'|'||gg_name||'|'||"
                                 "color_name||'|'||hj_name||'|'||g_bz||'|'||g_sptm||'|'||"
                                 "gc_sn||'|'||ghs_sn")),
              u("螺丝刀（十字）|LSDSZ|把|PH2|红色|一号架|进口|6901234567892|1000|100001"));
    // 成本总额 100 over 期初库存 8 gives the average cost 12.5; the purchase price stays 5. The
    // opening stock is booked at the cost total.
    EXPECT_EQ(goods(u("S001"), u("g_jj||'|'||g_sj||'|'||g_pjjj||'|'||g_hyj||'|'||g_kc||'|'||"
                                 "g_scjj||'|'||g_cbj")),
              u("5.0|8.0|12.5|100.0|8.0|5.0|5.0"));
    EXPECT_EQ(goods(u("S005"), u("g_name")), longName.left(64));
    // The single quote is stored as a full-width ‘, the quantity 2.5 is kept, and the absent shelf
    // is an empty text, since a null would make the whole concatenation null.
    EXPECT_EQ(goods(u("S010"), u("g_name||'|'||g_kc||'|'||hj_name")), u("单引号‘商品|2.5|"));
    // The empty result shows gg_name is stored as an empty text rather than null.
    EXPECT_EQ(goods(u("20000001"), u("g_name||'|'||coalesce(gg_name,'null')||'|'||hj_name")),
              u("无编号商品||"));
    // One stock row per imported goods, all in warehouse 100001; only S001 has a cost, 12.5 from
    // 100 over 8.
    EXPECT_EQ(columnTexts(u("select g_sn||':'||kc_sl||':'||kc_cbj||':'||ck_sn from jxc_kcsp "
                            "order by id")),
              (QStringList{u("S001:8.0:12.5:100001"), u("S005:0.0:0.0:100001"),
                           u("20000001:0.0:0.0:100001"), u("S010:2.5:0.0:100001")}));
    EXPECT_EQ(count(u("jxc_goodslist")), ledgerBefore + 4);
    // The ledger date comes from Clock, so the expectation reads the same clock.
    const QString today = Clock::today().toString(u("yyyy-MM-dd"));
    // S001's opening entry: flag qc, no document number, price 12.5 times quantity 8 giving 100,
    // warehouse 主仓库, the default employee, admin as operator and checker, and the sheet's remark
    // as note.
    EXPECT_EQ(scalar(u("select gl_flag||'|'||gl_djh||'|'||gl_kdrq||'|'||gl_dj||'|'||gl_sl||'|'||"
                       "gl_zje||'|'||gl_kc||'|'||gl_pjjj||'|'||gl_kczje||'|'||ghs_name||'|'||"
                       "ck_name||'|'||u_name||'|'||a_name||'|'||gl_checker||'|'||gl_note from "
                       "jxc_goodslist where g_sn='S001'")),
              u("qc||") + today +
                  u("|12.5|8.0|100.0|8.0|12.5|100.0|期初建账|主仓库|默认员工|admin|"
                    "admin|进口"));
    // New code-list entries once each; the seeded colour and the default shelf stay as they are.
    EXPECT_EQ(scalar(u("select count(*) from jxc_dw where dw_name='把'")), u("1"));
    EXPECT_EQ(scalar(u("select count(*) from jxc_ggxh where gg_name='PH2'")), u("1"));
    EXPECT_EQ(scalar(u("select count(*) from jxc_color where color_name='红色'")), u("1"));
    // A shelf first seen in the sheet is created with a default position and flag 0.
    EXPECT_EQ(scalar(u("select hj_wz||'|'||hj_flag from jxc_hjxx where hj_name='一号架'")),
              u("默认位置|0"));
    // The preview list holds the outcome of each listed row.
    EXPECT_EQ(columnTexts(u("select id_exceldata||'|'||id_image||'|'||id_status from "
                            "jxc_importdata order by id"))
                  .mid(0, 3),
              (QStringList{u("[S001]螺丝刀（十字）|2|导入成功"),
                           u("[A100]重号商品|3|导入失败,商品编号已经存在!"),
                           u("[s001]同一工作簿重号|3|导入失败,商品编号已经存在!")}));
}

// Known captions get their field and are ticked; an unknown caption gets no field and stays
// unticked until set by hand.
TEST_F(ImportGoodsTest, MappingFollowsTheCaptionsAndTheTicks) {
    ASSERT_TRUE(session.openWorkbook(
        workbook({u("商品名称"), u("产地X"), u("期初库存")}, {{u("甲"), u("广东"), 3}}), prompt));
    EXPECT_EQ(columnTexts(u("select i_excelfield||'|'||i_fieldid||'|'||i_sele from jxc_importchk "
                            "order by id")),
              (QStringList{u("商品名称|g_name|1"), u("产地X||0"), u("期初库存|g_kc|1")}));
    // An unknown column is mapped by hand; unticking a column forgets its field.
    session.setColumnSelected(1, true);
    session.setColumnField(1, u("g_sccs"));
    session.setColumnSelected(2, false);
    EXPECT_EQ(columnTexts(u("select i_fieldid||'|'||i_sele from jxc_importchk order by id")),
              (QStringList{u("g_name|1"), u("g_sccs|1"), u("|0")}));
    session.stage();
    ASSERT_EQ(session.run(prompt), ImportOutcome::Done);
    // With the stock column unticked, 3 is ignored and g_kc is 0; with no number column the goods
    // takes the class serial.
    EXPECT_EQ(goods(u("20000001"), u("g_sccs||'|'||g_kc")), u("广东|0.0"));
}

TEST_F(ImportGoodsTest, AutomaticNumbersNameCheckAndUntickedRows) {
    // With uniqueNames on, a name already in jxc_goods or repeated within the sheet fails the row.
    target.settings.uniqueNames = true;
    ASSERT_TRUE(
        session.openWorkbook(workbook({u("商品编号"), u("商品名称"), u("成本均价"), u("期初库存")},
                                      {{u("X1"), u("甲"), 3, 2},
                                       {u("X2"), u("旧商品")},
                                       {u("X3"), u("乙")},
                                       {u("X4"), u("甲")},
                                       {u("X5"), u("丙")}}),
                             prompt));
    session.stage();
    // The preview numbers run on per sheet row from the class serial.
    EXPECT_EQ(session.rows().at(1).values.first(), u("[20000002]旧商品"));
    // Index 4 is the fifth data row (sheet row 6, 丙); unticked, it stays pending and is counted as
    // cancelled.
    session.setRowSelected(4, false);
    ASSERT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(outcomes(session),
              (QStringList{u("2:imported:导入成功"), u("3:failed:导入失败,商品名称已经存在!"),
                           u("4:imported:导入成功"), u("5:failed:导入失败,商品名称已经存在!"),
                           u("6:pending:")}));
    // A failed row uses up no number; the sheet's numbers are not taken.
    EXPECT_EQ(columnTexts(u("select g_sn||'='||g_name from jxc_goods where g_sn not in "
                            "('A100','00000000') order by id")),
              (QStringList{u("20000001=甲"), u("20000002=乙")}));
    // With 成本均价 3 and 期初库存 2 the average is 3 and the cost total 3 × 2 = 6; with no purchase price
    // column g_jj stays 0.
    EXPECT_EQ(goods(u("20000001"), u("g_pjjj||'|'||g_hyj||'|'||g_jj")), u("3.0|6.0|0.0"));
    EXPECT_EQ(prompt.last(), u("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败2条\r\n\r\n"
                               "取消导入1条"));
    // An unticked row keeps selection 0, image 1 and no status; images 2 and 3 mark imported and
    // failed rows.
    EXPECT_EQ(scalar(u("select id_sele||'|'||id_image||'|'||id_status from jxc_importdata "
                       "order by id desc limit 1")),
              u("0|1|"));
}

TEST_F(ImportGoodsTest, OpeningCostRules) {
    // 成本总额 over 期初库存 replaces the average cost; "0.00" is not "0", so it is not replaced
    // by the purchase price as a text, but as a number it is no average: the stock is booked
    // at the purchase price, which becomes the goods' average; without a quantity nothing is
    // divided.
    ASSERT_EQ(
        importRows({u("商品名称"), u("预设进价"), u("成本均价"), u("成本总额"), u("期初库存")},
                   {{u("甲"), 4, 9, 100, 8},
                    {u("乙"), 4, u("0.00"), 0, 5},
                    {u("丙"), 0, 6, 0, 0},
                    {u("丁"), 0, 0, 30, u("0.00")}}),
        ImportOutcome::Done);
    // Traced: 甲 100/8 = 12.5 replaces 9; 乙 takes its purchase price 4 as average with cost total
    // 0; 丙 has no purchase price, so the average 6 fills it; 丁 has no quantity, so 30 stays
    // undivided and the average 0.
    EXPECT_EQ(columnTexts(u("select g_name||'|'||g_jj||'|'||g_pjjj||'|'||g_hyj from jxc_goods "
                            "where g_sn not in ('A100','00000000') order by id")),
              (QStringList{u("甲|4.0|12.5|100.0"), u("乙|4.0|4.0|0.0"), u("丙|6.0|6.0|0.0"),
                           u("丁|0.0|0.0|30.0")}));
}

TEST_F(ImportGoodsTest, NothingIsWrittenWhenTheWorkbookCannotBeRead) {
    ASSERT_TRUE(session.openWorkbook(workbook({u("商品名称")}, {{u("甲")}}), prompt));
    // Opening a broken file after a good one must fail without dropping the good one's mapping and
    // sheet.
    QFile bad(dataFile(u("bad.xlsx")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("PK\x03\x04 this is no workbook");
    bad.close();
    const int goodsBefore = count(u("jxc_goods"));
    EXPECT_FALSE(session.openWorkbook(dataFile(u("bad.xlsx")), prompt));
    EXPECT_EQ(prompt.last(), kNotWorkbookText);
    // A missing file gets the same text as a damaged one.
    EXPECT_FALSE(session.openWorkbook(dataFile(u("missing.xlsx")), prompt));
    EXPECT_EQ(prompt.last(), kNotWorkbookText);
    // A zip bomb: a sheet that would inflate to 1 GB is refused with the reader's reason.
    auto bomb = zip::minimalXlsx({});
    // Entry 3 gets a tiny deflated body but a declared size of 1 GiB, beyond the reader's 256MB
    // limit.
    bomb[3].deflated = zip::deflateRaw("<worksheet/>");
    bomb[3].size = qint64(1) << 30;
    QFile bombFile(dataFile(u("bomb.xlsx")));
    ASSERT_TRUE(bombFile.open(QIODevice::WriteOnly));
    bombFile.write(zip::archive(bomb));
    bombFile.close();
    EXPECT_FALSE(session.openWorkbook(dataFile(u("bomb.xlsx")), prompt));
    EXPECT_EQ(prompt.last(), u("无法读取Excel文件：解压后超过256MB，文件太大。"
                               "请把数据分成几个较小的文件导入。"));
    EXPECT_EQ(count(u("jxc_goods")), goodsBefore);
    // The earlier workbook and its mapping stay.
    EXPECT_EQ(columnTexts(u("select i_fieldid from jxc_importchk")), QStringList{u("g_name")});
    EXPECT_EQ(session.sheet().rowCount(), 1);
}

// Damaged and missing files share kNotWorkbookText, tooMuchText keeps its own message, the
// reader's out-of-memory error and std::bad_alloc both get the memory text, and a
// std::length_error falls back to the generic text.
TEST(WorkbookFailureText, OperatorsAreToldWhatTheyCanDo) {
    EXPECT_EQ(workbookFailureText(WorkbookError::damaged(u("bad record"))), kNotWorkbookText);
    EXPECT_EQ(workbookFailureText(WorkbookError::missing(u("/无此文件.xls"))), kNotWorkbookText);
    EXPECT_EQ(workbookFailureText(WorkbookError::tooMuchText()),
              WorkbookError::tooMuchText().message());
    const QString memory =
        u("无法读取Excel文件：内存不足，文件太大。请把数据分成几个较小的文件导入。");
    EXPECT_EQ(workbookFailureText(WorkbookError::outOfMemory()), memory);
    EXPECT_EQ(workbookFailureText(std::bad_alloc()), memory);
    EXPECT_EQ(workbookFailureText(std::length_error("vector")), kNotWorkbookText);
}

TEST_F(ImportGoodsTest, ADatabaseErrorOrCancellingWritesNothing) {
    ASSERT_TRUE(session.openWorkbook(
        workbook({u("商品名称"), u("单位")}, {{u("甲"), u("新单位")}, {u("乙")}, {u("丙")}}),
        prompt));
    session.stage();
    const QStringList before = outcomes(session);

    // Cancelled on the second row.
    EXPECT_EQ(session.run(prompt, [](int done, int) { return done < 2; }),
              ImportOutcome::Cancelled);
    // Cancelling undoes the whole run: the goods count stays at the two present before, the new
    // unit is not added and every preview row returns to image 1 with its earlier outcome.
    EXPECT_EQ(prompt.last(), kCancelledText);
    EXPECT_EQ(outcomes(session), before);
    EXPECT_EQ(count(u("jxc_goods")), 2);
    EXPECT_EQ(scalar(u("select count(*) from jxc_dw where dw_name='新单位'")), u("0"));
    EXPECT_EQ(scalar(u("select count(*) from jxc_importdata where id_image<>1")), u("0"));

    // A statement that fails after the first goods were written.
    execSql(u("drop table jxc_kcsp"));
    // With jxc_kcsp gone the run reports Failed and, as on cancel, leaves goods, ledger, unit and
    // outcomes untouched.
    EXPECT_EQ(session.run(prompt), ImportOutcome::Failed);
    EXPECT_TRUE(prompt.last().startsWith(kImportFailedText));
    EXPECT_EQ(outcomes(session), before);
    EXPECT_EQ(count(u("jxc_goods")), 2);
    EXPECT_EQ(count(u("jxc_goodslist")), 0);
    EXPECT_EQ(scalar(u("select count(*) from jxc_dw where dw_name='新单位'")), u("0"));
}

TEST_F(ImportGoodsTest, RefusalsBeforeTheRun) {
    EXPECT_EQ(session.run(prompt), ImportOutcome::NoRows);
    EXPECT_EQ(prompt.last(), kNoRowsText);
    ASSERT_TRUE(session.openWorkbook(workbook({u("商品名称")}, {{u("甲")}}), prompt));
    session.stage();
    // Clearing the warehouse after staging is still seen by run, which refuses before writing.
    target.settings.warehouseSn.clear();
    EXPECT_EQ(session.run(prompt), ImportOutcome::Refused);
    EXPECT_EQ(prompt.last(), u("请选择导入仓库！"));
    // A sheet whose name column is not mapped lists nothing.
    session.setColumnSelected(0, false);
    session.stage();
    EXPECT_EQ(session.run(prompt), ImportOutcome::NoRows);
}

// A class takes goods only if it exists and has no child class: 1 is the root, 99 is unknown, and
// 2 stops qualifying once class 3 is added under it.
TEST_F(ImportGoodsTest, OnlyLeafClassesTakeGoods) {
    EXPECT_FALSE(goodsImportClassUsable(1)); // the root
    EXPECT_TRUE(goodsImportClassUsable(2));
    EXPECT_FALSE(goodsImportClassUsable(99));
    execSql(u("insert into jxc_goodsclass (gc_key,gc_pid,gc_sn,gc_name,gc_cid,gc_jm) values "
              "(3,2,'1000100','子类',3,'')"));
    EXPECT_FALSE(goodsImportClassUsable(2));
    EXPECT_TRUE(goodsImportClassUsable(3));
}

} // namespace
