/*
 * Tests the header edit of department and production documents. modiDateLyKind picks the document
 * kind from the number's prefix, and proposeHeaderEditNumber and saveHeaderEdit move a saved
 * document to a new date, warehouse or party, renumbering it when the date changes. TF_ModiDateLy
 * drives the same save from a dialog. Each test saves documents through the DeptTest helpers,
 * edits the header, then checks the stored rows and prompts; a refused edit must leave snapshot()
 * unchanged. When a warehouse lacks the goods, lacks enough of them, or the document is a return
 * or a production receipt, the edit is refused, asked about, or limited.
 */
#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/HeaderEditLogic.h"
#include "platform/widgets/DateEdit.h"
#include "production/BmlyLogic.h"
#include "production/DeptKinds.h"
#include "production/ModiDateLy.h"
#include "production/ModiDateLyLogic.h"
#include "support/widgets/Keyboard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// The number carries the document's date after its prefix (240305 for the 5th), so a new date
// needs a new number.
const QString kLy = QStringLiteral("LY24030510001");
const QString kLt = QStringLiteral("LT24030610001");

// Requisitions and department returns share the jxc_bmlyd header table.
qint64 headerId(const QString& number) {
    return getScalar(QStringLiteral("select id from jxc_bmlyd where gl_djh=?"), {number})
        .toLongLong();
}

} // namespace

class ModiDateLyTest : public DeptTest {};

TEST_F(ModiDateLyTest, KindsComeFromTheNumbersPrefix) {
    // All four prefixes resolve to kinds whose party column is de_sn; an unknown prefix such as XS
    // gives nullptr.
    for (const char* prefix : {"LY", "LT", "SC", "ST"}) {
        const DocKind* kind =
            modiDateLyKind(QString::fromLatin1(prefix) + QStringLiteral("24030510001"));
        ASSERT_NE(kind, nullptr) << prefix;
        EXPECT_EQ(kind->prefix, QString::fromLatin1(prefix));
        EXPECT_EQ(kind->partyColumn, QStringLiteral("de_sn"));
    }
    EXPECT_EQ(modiDateLyKind(QStringLiteral("XS24030510001")), nullptr);
}

TEST_F(ModiDateLyTest, RequisitionMovesToTheNextNumberOfItsNewDateWithItsLines) {
    requisitionLine(kLy, QStringLiteral("G1"), 2);
    ASSERT_EQ(saveDept(kLy), kLy);
    // A saved requisition of the 4th, and another operator's unsaved lines after it.
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_status,"
                           "ly_flag,a_name) values ('LY24030410001','100001','100001','100001',"
                           "'2024-03-04',0,1,'other')"));
    // This line has no header, yet its number LY24030410002 is taken, so the proposal for the 4th
    // skips it as well as the saved LY24030410001 and gives LY24030410003.
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,a_name,ly_flag) values "
                           "('LY24030410002','G2',1,'other',1)"));
    const DocKind& kind = *modiDateLyKind(kLy);
    EXPECT_EQ(proposeHeaderEditNumber(kind, kLy, QStringLiteral("2024-03-05"),
                                      QStringLiteral("2024-03-04")),
              QStringLiteral("LY24030410003"));
    // The save returns the new number and carries the lines along, so both checks below find them
    // under LY24030410003, with the new department 100003 and the note 改.
    EXPECT_EQ(saveHeaderEdit(
                  kind,
                  headerEdit(kLy, QStringLiteral("2024-03-04"), kMain, QStringLiteral("100003")),
                  prompt, nullptr, QStringLiteral("改")),
              QStringLiteral("LY24030410003"));
    EXPECT_EQ(rowTexts(QStringLiteral("select ly_rq,de_sn,ly_note from jxc_bmlyd where "
                                      "gl_djh='LY24030410003'")),
              QStringList{QStringLiteral("2024-03-04 100003 改")});
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn from jxc_bmlysp where gl_djh='LY24030410003'")),
              QStringList{QStringLiteral("G1")});
}

TEST_F(ModiDateLyTest, RequisitionNeedsItsGoodsInTheNewWarehouse) {
    requisitionLine(kLy, QStringLiteral("G1"), 2);
    ASSERT_EQ(saveDept(kLy), kLy);
    prompt.clear();
    const QStringList before = snapshot();
    HeaderEditVerdict verdict = HeaderEditVerdict::Proceed;
    // The fixture received G1 only into the main warehouse, so moving to kSecond is refused, the
    // verdict says to keep the dialog open, and no row changes.
    EXPECT_EQ(
        saveHeaderEdit(bmlyKind(), headerEdit(kLy, kDay, kSecond, kProduction), prompt, &verdict),
        QString());
    EXPECT_EQ(verdict, HeaderEditVerdict::StayOpen);
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("当前仓库中不存在商品：“G1”，不能更换仓库！")});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ModiDateLyTest, DepartmentReturnKeepsItsWarehouseAndDepartment) {
    requisitionLine(kLy, QStringLiteral("G1"), 2);
    ASSERT_EQ(saveDept(kLy), kLy);
    // The requisition is audited before the return line is taken from it.
    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    returnLine(kLt, lineOf(kLy, QStringLiteral("G1")), 1);
    ASSERT_EQ(saveDept(kLt, QStringLiteral("2024-03-06")), kLt);
    // The edit asks for kSecond and department 100004, yet the return keeps its stored warehouse
    // and department and only the note is written.
    EXPECT_EQ(saveHeaderEdit(
                  *modiDateLyKind(kLt),
                  headerEdit(kLt, QStringLiteral("2024-03-06"), kSecond, QStringLiteral("100004")),
                  prompt, nullptr, QStringLiteral("改")),
              kLt);
    EXPECT_EQ(
        rowTexts(QStringLiteral("select ck_sn,de_sn,ly_note from jxc_bmlyd where gl_djh=?"), {kLt}),
        QStringList{QStringLiteral("100001 100002 改")});
}

TEST_F(ModiDateLyTest, ProductionDocumentsByTheirTables) {
    // A production receipt (sc_flag 1) and a rework (sc_flag -1), both in the main warehouse on
    // the 5th.
    execSql(QStringLiteral("insert into jxc_scrkd (gl_djh,ck_sn,de_sn,u_sn,sc_rq,sc_status,"
                           "sc_flag,sc_note,a_name) values ('SC24030510001','100001','100002',"
                           "'100001','2024-03-05',0,1,'',"
                           "'admin'),('ST24030510001','100001','100002','100001','2024-03-05',0,"
                           "-1,'','admin')"));
    execSql(QStringLiteral("insert into jxc_scrksp (gl_djh,g_sn,sc_sl,a_name) values "
                           "('SC24030510001','G3',1,'admin'),('ST24030510001','G3',1,'admin')"));
    // Both documents get the same edit: same date, kSecond, party 100003 and handler 100001.
    const auto input = [](const QString& number) {
        HeaderEditInput in;
        in.headerId = getScalar(QStringLiteral("select id from jxc_scrkd where gl_djh=?"), {number})
                          .toLongLong();
        in.number = number;
        in.originalDate = kDay;
        in.date = kDay;
        in.warehouse = kSecond;
        in.party = QStringLiteral("100003");
        in.handler = QStringLiteral("100001");
        return in;
    };
    // A receipt brings goods in: any warehouse will do; rework takes them out.
    const QString sc = QStringLiteral("SC24030510001");
    const QString st = QStringLiteral("ST24030510001");
    EXPECT_EQ(
        saveHeaderEdit(*modiDateLyKind(sc), input(sc), prompt, nullptr, QStringLiteral("返工")),
        sc);
    // No warehouse here received G3, so the rework, which takes goods out, is refused, while the
    // receipt above moves; the rework's row keeps its warehouse, department and empty note.
    EXPECT_EQ(
        saveHeaderEdit(*modiDateLyKind(st), input(st), prompt, nullptr, QStringLiteral("返工")),
        QString());
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("当前仓库中不存在商品：“G3”，不能更换仓库！")});
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,ck_sn,de_sn,sc_note from jxc_scrkd order by "
                                      "id")),
              (QStringList{QStringLiteral("SC24030510001 100002 100003 返工"),
                           QStringLiteral("ST24030510001 100001 100002 ")}));
}

TEST_F(ModiDateLyTest, DialogShowsTheDocumentAndSavesItsNoteByKeys) {
    requisitionLine(kLy, QStringLiteral("G1"), 2);
    ASSERT_EQ(saveDept(kLy), kLy);
    execSql(QStringLiteral("update jxc_user set u_xs=1 where u_sn='100001'"));
    TF_ModiDateLy dialog;
    // The dialog is opened for the bmly kind with the header id, number and date, and fills its
    // fields from the stored header.
    ASSERT_TRUE(dialog.FormActivate(QStringLiteral("bmly"), {headerId(kLy), kLy, kDay}));
    dialog.show();
    activate(&dialog);
    EXPECT_EQ(dialog.gldjh->text(), kLy);
    EXPECT_EQ(dialog.comParty->currentText(), QStringLiteral("生产部"));
    EXPECT_EQ(dialog.dateCg->date().toString(QStringLiteral("yyyy-MM-dd")), kDay);
    EXPECT_TRUE(dialog.comCk2->isEnabled());
    typeInto(dialog.tnote, QStringLiteral("补领"));
    // F5 saves the typed note and closes the dialog.
    press(Qt::Key_F5);
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,ly_note from jxc_bmlyd")),
              QStringList{kLy + QStringLiteral(" 补领")});
    EXPECT_FALSE(dialog.isVisible());
}

namespace {

// A header edit that moves a document that takes goods out into a warehouse short of them.
struct ShortStockCase {
    const char* name;
    bool allowNegative; // asked (and answered No) or refused
    QString message;
};

class ModiDateLyShortStockTest : public DeptTest,
                                 public ::testing::WithParamInterface<ShortStockCase> {};

} // namespace

// Answered No (or refused), the dialog stays open with everything typed in it, and nothing
// is written.
TEST_P(ModiDateLyShortStockTest, DialogStaysOpenWithWhatWasTyped) {
    const ShortStockCase& c = GetParam();
    requisitionLine(kLy, QStringLiteral("G1"), 2);
    ASSERT_EQ(saveDept(kLy), kLy);
    // One G1 in kSecond means the goods exist there but fall short of the 2 requisitioned, which
    // reaches the short-stock check rather than the missing-goods refusal.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                           "('G1',?,1,5,0)"),
            {kSecond});
    execSql(QStringLiteral("update jxc_user set u_xs=1 where u_sn='100001'"));
    // cs_kc 1 makes the shortfall a question; 0 makes it a refusal, as the two messages show.
    setParameter(QStringLiteral("cs_kc"),
                 c.allowNegative ? QStringLiteral("1") : QStringLiteral("0"));
    const QStringList before = snapshot();
    prompt.clear();
    // The scripted No answers the question in the asked case; the refused case asks nothing.
    prompt.script({Prompt::Answer::No});

    TF_ModiDateLy dialog;
    ASSERT_TRUE(dialog.FormActivate(QStringLiteral("bmly"), {headerId(kLy), kLy, kDay}));
    dialog.show();
    activate(&dialog);
    choose(dialog.comCk2, dialog.comCk2->findText(QStringLiteral("二号仓")));
    typeInto(dialog.tnote, QStringLiteral("改到二号仓"));
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.texts(), QStringList{c.message});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.comCk2->currentText(), QStringLiteral("二号仓"));
    EXPECT_EQ(dialog.tnote->text(), QStringLiteral("改到二号仓"));
    // The save writes nothing when the answer is No or when it is refused.
    EXPECT_EQ(snapshot(), before);
}

// Each instance is named by its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Answers, ModiDateLyShortStockTest,
    ::testing::Values(
        ShortStockCase{
            "AskedAndDeclined", true,
            QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：领用将会出现负库存，"
                           "是否继续？")},
        ShortStockCase{"Refused", false,
                       QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能领用！")}),
    [](const ::testing::TestParamInfo<ShortStockCase>& i) { return std::string(i.param.name); });
