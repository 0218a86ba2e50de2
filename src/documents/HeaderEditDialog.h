#pragma once

#include "documents/DocKind.h"
#include "documents/PendingDocs.h"

#include <QDialog>

class DocDateField;
class QComboBox;
class DateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The captions of a header edit's warehouse and party, and the party combo's object name.
struct HeaderEditCaptions {
    QString warehouse = QStringLiteral("进货仓库：");
    QString party = QStringLiteral("供货商名称：");
    QString partyName = QStringLiteral("comGhs");
    // The handlers offered: '' takes the employees of the kind's handlerFlag.
    QString handlerWhere;
    // The note field ("备         注：", tnote), written to the kind's note column.
    bool note = false;
};

// The header edit of a pending document ("修改开单日期"): its date, party (a supplier, a
// customer or a department, as the kind has), warehouse, handler and, where the captions
// offer it, note. A kind that keeps the place shows warehouse and party without letting
// them change. A date change proposes a number of the
// new date; the save moves the document and every line of it there (HeaderEditLogic).
// Created once by its window.
class HeaderEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit HeaderEditDialog(QWidget* parent, const HeaderEditCaptions& captions = {});

    // Call before exec(): the kind and the pending document chosen.
    void FormActivate(const DocKind& kind, const PendingDoc& doc);
    void dateCgChange();
    void dateCgCloseUp();
    void dateCgExit();
    // "保存(F5)": the document's number afterwards, '' when nothing was saved.
    QString btnSaveClick();
    QString savedNumber() const { return m_saved; }

    QLabel* gldjh;
    DateEdit* dateCg;
    QComboBox* comCk2;
    QComboBox* comParty; // HeaderEditCaptions::partyName
    QComboBox* comUser;
    QLineEdit* tnote; // shown with HeaderEditCaptions::note
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    DocDateField* m_dateField = nullptr;
    const DocKind* m_kind = nullptr;
    PendingDoc m_doc;
    QString m_headerEditNo;
    QString m_headerEditDate;
    QString m_saved;
    HeaderEditCaptions m_captions;
};
