/*
 * Changes the date of one pending document and shows the number it will get. The constructor lays
 * out the number label and the date edit. It routes the date field's changed, closed-up and left
 * signals, and both buttons, through commandSlot. FormActivate must run before exec and resets the
 * previous run's state. Leaving the date recomputes the proposed number. Saving first runs that
 * leave step, then redateDocument, and closes unless the date was refused.
 */
#include "stock/ModiDate.h"

#include "documents/DocDateField.h"
#include "documents/DocWidgets.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DialogKit.h"
#include "stock/ModiDateLogic.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_ModiDate> F_ModiDate;

TF_ModiDate::TF_ModiDate(QWidget* parent)
    : QDialog(parent), gldjh(docLabel(this, {}, QStringLiteral("gldjh"))),
      dateCg(new DateEdit(this, QStringLiteral("dateCg"))),
      btnSave(namedButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"))),
      btnExit(namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"))),
      m_dateField(new DocDateField(dateCg, [] { return Clock::today(); })) {
    setObjectName(QStringLiteral("F_ModiDate"));
    setWindowTitle(QStringLiteral("修改开单日期"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单号："), gldjh);
    form->addRow(QStringLiteral("开单日期："), dateCg);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({}, {btnSave, btnExit}));
    resize(320, 140);
    connect(m_dateField, &DocDateField::changed, this,
            commandSlot(this, &TF_ModiDate::dateCgChange));
    connect(m_dateField, &DocDateField::closedUp, this,
            commandSlot(this, &TF_ModiDate::dateCgCloseUp));
    connect(m_dateField, &DocDateField::left, this, commandSlot(this, &TF_ModiDate::dateCgExit));
    connect(btnSave, &QPushButton::clicked, this, commandSlot([this] { btnSaveClick(); }));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void TF_ModiDate::FormActivate(const PendingDoc& doc) {
    m_doc = doc;
    // Clearing the saved number keeps an earlier run's result out of savedNumber when this run
    // writes nothing.
    m_saved.clear();
    m_dateField->forgetAnswer();
    gldjh->setText(doc.number);
    // Only the first ten characters of the stored date are parsed, so a time part after the date
    // is ignored.
    m_dateField->setQuietly(QDate::fromString(doc.date.left(10), kDateFormat));
    dateCg->setFocus();
}

void TF_ModiDate::dateCgChange() {
    m_dateField->askAboutFuture();
}

void TF_ModiDate::dateCgCloseUp() {
    m_dateField->closeUp();
}

void TF_ModiDate::dateCgExit() {
    // After a refused future date the field restores its date; its answer is then forgotten before
    // the number is proposed for whatever date stands.
    m_dateField->restoreAfterNo();
    m_dateField->forgetAnswer();
    // The label only shows a proposal; the save takes the number again as it writes.
    gldjh->setText(
        proposeRedateNumber(m_doc.number, m_doc.date, dateCg->date().toString(kDateFormat)));
}

QString TF_ModiDate::btnSaveClick() {
    // The leave step runs first so a restored date and its number are in place before anything is
    // written.
    dateCgExit();
    bool refused = false;
    m_saved = redateDocument(m_doc, dateCg->date().toString(kDateFormat), appPrompt(), &refused);
    // A refused date returns '' and keeps the dialog open for another date.
    if (refused)
        return QString();
    // A document no longer pending also gives '', but the dialog still accepts and closes with the
    // label unchanged.
    if (!m_saved.isEmpty())
        gldjh->setText(m_saved);
    accept();
    return m_saved;
}

void TF_ModiDate::keyPressEvent(QKeyEvent* event) {
    // F5 saves like the button; every other key, Esc included, goes to QDialog's own handling.
    runCommand([&] {
        if (event->key() == Qt::Key_F5) {
            btnSaveClick();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}
