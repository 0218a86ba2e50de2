#include "documents/HeaderEditDialog.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocDateField.h"
#include "documents/DocWidgets.h"
#include "documents/HeaderEditLogic.h"
#include "engine/Globals.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

void selectText(QComboBox& combo, const QString& text, bool fallBackToFirst) {
    const int i = combo.findText(text);
    combo.setCurrentIndex(i >= 0 ? i : (fallBackToFirst && combo.count() > 0 ? 0 : -1));
}

} // namespace

HeaderEditDialog::HeaderEditDialog(QWidget* parent)
    : QDialog(parent), gldjh(docLabel(this, {}, QStringLiteral("gldjh"))),
      dateCg(new QDateEdit(this)), comCk2(new QComboBox(this)), comGhs(new QComboBox(this)),
      comUser(new QComboBox(this)),
      btnSave(namedButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"))),
      btnExit(namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"))) {
    setWindowTitle(QStringLiteral("修改开单日期"));
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(kDateFormat);
    dateCg->setCalendarPopup(true);
    comCk2->setObjectName(QStringLiteral("comCk2"));
    comGhs->setObjectName(QStringLiteral("comGhs"));
    comUser->setObjectName(QStringLiteral("comUser"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单号："), gldjh);
    form->addRow(QStringLiteral("开单日期："), dateCg);
    form->addRow(QStringLiteral("进货仓库："), comCk2);
    form->addRow(QStringLiteral("供货商名称："), comGhs);
    form->addRow(QStringLiteral("经办人："), comUser);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({}, {btnSave, btnExit}));
    resize(360, 230);
    m_dateField = new DocDateField(
        dateCg, [this] { return QDate::fromString(m_headerEditDate, kDateFormat); });
    connect(m_dateField, &DocDateField::changed, this,
            commandSlot(this, &HeaderEditDialog::dateCgChange));
    connect(m_dateField, &DocDateField::closedUp, this,
            commandSlot(this, &HeaderEditDialog::dateCgCloseUp));
    connect(m_dateField, &DocDateField::left, this,
            commandSlot(this, &HeaderEditDialog::dateCgExit));
    connect(btnSave, &QPushButton::clicked, this, commandSlot([this] { btnSaveClick(); }));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void HeaderEditDialog::FormActivate(const DocKind& kind, const PendingDoc& doc) {
    m_kind = &kind;
    m_doc = doc;
    m_saved.clear();
    m_dateField->forgetAnswer();
    m_headerEditNo = doc.number;
    gldjh->setText(doc.number);
    const auto rows = selectRecords(
        QStringLiteral("select a.%1,a.%2,a.u_sn,c.ck_name,d.u_name from %3 a left join jxc_ckxx "
                       "c on a.%2=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.id=?")
            .arg(kind.dateColumn, kind.warehouseColumn, kind.headerTable),
        {doc.headerId});
    const QSqlRecord h = rows.isEmpty() ? QSqlRecord() : rows.first();
    const QString date = h.value(0).toString().left(10);
    m_dateField->setQuietly(QDate::fromString(date, kDateFormat));

    fillOperatorWarehouses(*comCk2);
    selectText(*comCk2, h.value(QStringLiteral("ck_name")).toString(), true);

    comGhs->setVisible(!kind.partyColumn.isEmpty());
    if (!kind.partyColumn.isEmpty()) {
        // The supplier of a purchase document, the customer of a sales document.
        const QString p =
            kind.party == DocParty::Customer ? QStringLiteral("kh") : QStringLiteral("ghs");
        const QString table = kind.party == DocParty::Customer ? QStringLiteral("jxc_khxx")
                                                               : QStringLiteral("jxc_ghsxx");
        fillKeyedComboWhere(*comGhs, table, p + QStringLiteral("_name"), p + QStringLiteral("_sn"),
                            QStringLiteral("id"), QStringLiteral("where %1_forbid=0").arg(p),
                            QString());
        const QString party =
            getScalar(QStringLiteral("select b.%1_name from %2 a,%3 b where a.%4=b.%1_sn and "
                                     "a.id=?")
                          .arg(p, kind.headerTable, table, kind.partyColumn),
                      {doc.headerId});
        selectText(*comGhs, party, true);
    }
    fillKeyedComboWhere(*comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                        QStringLiteral("u_sn"), QStringLiteral("id"),
                        QStringLiteral("where u_jy=0 and  %1<>0").arg(kind.handlerFlag), QString());
    selectText(*comUser, h.value(QStringLiteral("u_name")).toString(), false);
    m_headerEditDate = date;
}

void HeaderEditDialog::dateCgChange() {
    m_dateField->askAboutFuture();
}

void HeaderEditDialog::dateCgCloseUp() {
    m_dateField->closeUp();
}

void HeaderEditDialog::dateCgExit() {
    if (!m_kind)
        return;
    m_dateField->restoreAfterNo();
    const QString date = dateCg->date().toString(kDateFormat);
    if (date != m_headerEditDate) {
        m_dateField->forgetAnswer();
        gldjh->setText(proposeHeaderEditNumber(*m_kind, m_headerEditNo, m_headerEditDate, date));
    } else {
        gldjh->setText(m_headerEditNo);
    }
}

QString HeaderEditDialog::btnSaveClick() {
    if (!m_kind)
        return QString();
    if (comUser->currentIndex() < 0) {
        appPrompt().inform(QStringLiteral("请选择经办人！"));
        return QString();
    }
    dateCgExit();
    HeaderEditInput in;
    in.headerId = m_doc.headerId;
    in.number = m_headerEditNo;
    in.originalDate = m_headerEditDate;
    in.date = dateCg->date().toString(kDateFormat);
    in.warehouse =
        comCk2->currentIndex() >= 0 ? getCxComboKey(*comCk2, comCk2->currentIndex()) : QString();
    in.party =
        comGhs->currentIndex() >= 0 ? getCxComboKey(*comGhs, comGhs->currentIndex()) : QString();
    in.handler = getCxComboKey(*comUser, comUser->currentIndex());
    HeaderEditVerdict verdict = HeaderEditVerdict::Proceed;
    m_saved = saveHeaderEdit(*m_kind, in, appPrompt(), &verdict);
    if (verdict == HeaderEditVerdict::StayOpen)
        return QString();
    if (!m_saved.isEmpty())
        gldjh->setText(m_saved);
    accept();
    return m_saved;
}

void HeaderEditDialog::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        if (event->key() == Qt::Key_F5) {
            btnSaveClick();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}
