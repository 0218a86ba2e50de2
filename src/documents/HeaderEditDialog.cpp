/*
 * A dialog that edits a pending document's header: its date, warehouse, party, handler and, when
 * the captions allow, its note. FormActivate loads the current values from the kind's header table
 * by row id and fills and selects the combos. Leaving the date field proposes a new document
 * number whenever the date differs from the loaded one. Saving hands all values to saveHeaderEdit,
 * whose verdict can keep the dialog open. The constructor's captions fix the labels, the party
 * combo's object name, whether the note is shown, and an optional handler filter.
 */
#include "documents/HeaderEditDialog.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocDateField.h"
#include "documents/DocWidgets.h"
#include "documents/HeaderEditLogic.h"
#include "engine/Globals.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// For example, when the text is not found in a three-item combo, the first item is selected if
// fallBackToFirst is set; otherwise nothing is selected (-1). An empty combo always ends at -1.
void selectText(QComboBox& combo, const QString& text, bool fallBackToFirst) {
    const int i = combo.findText(text);
    combo.setCurrentIndex(i >= 0 ? i : (fallBackToFirst && combo.count() > 0 ? 0 : -1));
}

} // namespace

HeaderEditDialog::HeaderEditDialog(QWidget* parent, const HeaderEditCaptions& captions)
    : QDialog(parent), gldjh(docLabel(this, {}, QStringLiteral("gldjh"))),
      dateCg(new DateEdit(this, QStringLiteral("dateCg"))), comCk2(new QComboBox(this)),
      comParty(new QComboBox(this)), comUser(new QComboBox(this)), tnote(new QLineEdit(this)),
      btnSave(namedButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"))),
      btnExit(namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"))) {
    setWindowTitle(QStringLiteral("修改开单日期"));
    comCk2->setObjectName(QStringLiteral("comCk2"));
    comParty->setObjectName(captions.partyName);
    comUser->setObjectName(QStringLiteral("comUser"));
    tnote->setObjectName(QStringLiteral("tnote"));
    // The note is limited to 100 characters.
    tnote->setMaxLength(100);
    refuseSqlCharacters(tnote);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单号："), gldjh);
    form->addRow(QStringLiteral("开单日期："), dateCg);
    form->addRow(captions.warehouse, comCk2);
    form->addRow(captions.party, comParty);
    form->addRow(QStringLiteral("经办人："), comUser);
    if (captions.note)
        form->addRow(QStringLiteral("备         注："), tnote);
    else
        tnote->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({}, {btnSave, btnExit}));
    resize(360, captions.note ? 260 : 230);
    m_captions = captions;
    // The lambda reads m_headerEditDate each time it runs, so the date field always compares
    // against the date loaded by the latest FormActivate.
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
    // With no matching header the record is empty, so the date comes out empty and the combos fall
    // back as selectText decides.
    const QSqlRecord h = rows.isEmpty() ? QSqlRecord() : rows.first();
    // Only the first 10 characters are kept: the date part of the stored text, parsed with
    // kDateFormat.
    const QString date = h.value(0).toString().left(10);
    m_dateField->setQuietly(QDate::fromString(date, kDateFormat));

    fillOperatorWarehouses(*comCk2);
    selectText(*comCk2, h.value(QStringLiteral("ck_name")).toString(), true);

    const PartyTable p = partyTableOf(kind.party);
    // The party combo is used only when the kind has a party column and its party table is known.
    const bool party = !kind.partyColumn.isEmpty() && !p.table.isEmpty();
    comParty->setVisible(party);
    if (party) {
        // Without a forbid column, every party row is listed; with one, only rows where it is 0.
        fillKeyedComboWhere(*comParty, p.table, p.nameColumn, p.snColumn, QStringLiteral("id"),
                            p.forbidColumn.isEmpty()
                                ? QStringLiteral("where 1=1")
                                : QStringLiteral("where %1=0").arg(p.forbidColumn),
                            QString());
        const QString name = getScalar(
            QStringLiteral("select b.%1 from %2 a,%3 b where a.%4=b.%5 and a.id=?")
                .arg(p.nameColumn, kind.headerTable, p.table, kind.partyColumn, p.snColumn),
            {doc.headerId});
        selectText(*comParty, name, true);
    }
    // A handler filter in the captions replaces the default, which takes active users whose kind
    // flag is non-zero. With no fallback, a handler not found leaves nothing selected, and save
    // then refuses.
    fillKeyedComboWhere(*comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                        QStringLiteral("u_sn"), QStringLiteral("id"),
                        m_captions.handlerWhere.isEmpty()
                            ? QStringLiteral("where u_jy=0 and  %1<>0").arg(kind.handlerFlag)
                            : m_captions.handlerWhere,
                        QString());
    selectText(*comUser, h.value(QStringLiteral("u_name")).toString(), false);
    // Kinds that keep their place can change only the date, handler and note.
    comCk2->setEnabled(!kind.headerEditKeepsPlace);
    comParty->setEnabled(!kind.headerEditKeepsPlace);
    if (m_captions.note && !kind.noteColumn.isEmpty())
        tnote->setText(getScalar(
            QStringLiteral("select %1 from %2 where id=?").arg(kind.noteColumn, kind.headerTable),
            {doc.headerId}));
    // The loaded date is recorded last, after every field is filled.
    m_headerEditDate = date;
}

void HeaderEditDialog::dateCgChange() {
    m_dateField->askAboutFuture();
}

void HeaderEditDialog::dateCgCloseUp() {
    m_dateField->closeUp();
}

// This does nothing before the first FormActivate. A changed date clears the stored answer and
// shows a proposed number; an unchanged date shows the original number again.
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
    // Running the date exit first brings the date field and the shown number up to date before the
    // values are read.
    dateCgExit();
    HeaderEditInput in;
    in.headerId = m_doc.headerId;
    in.number = m_headerEditNo;
    in.originalDate = m_headerEditDate;
    in.date = dateCg->date().toString(kDateFormat);
    in.warehouse =
        comCk2->currentIndex() >= 0 ? getCxComboKey(*comCk2, comCk2->currentIndex()) : QString();
    in.party = comParty->currentIndex() >= 0 ? getCxComboKey(*comParty, comParty->currentIndex())
                                             : QString();
    in.handler = getCxComboKey(*comUser, comUser->currentIndex());
    HeaderEditVerdict verdict = HeaderEditVerdict::Proceed;
    std::optional<QString> note;
    if (m_captions.note)
        note = sanitizeText(tnote->text().trimmed());
    m_saved = saveHeaderEdit(*m_kind, in, appPrompt(), &verdict, note);
    // On StayOpen the dialog stays up and nothing is returned; otherwise it accepts and returns
    // the saved number, which may be empty.
    if (verdict == HeaderEditVerdict::StayOpen)
        return QString();
    if (!m_saved.isEmpty())
        gldjh->setText(m_saved);
    accept();
    return m_saved;
}

void HeaderEditDialog::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        // F5 saves like the button; every other key goes to QDialog.
        if (event->key() == Qt::Key_F5) {
            btnSaveClick();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}
