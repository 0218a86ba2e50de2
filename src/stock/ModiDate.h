#pragma once

#include "documents/PendingDocs.h"

#include <QDialog>
#include <QPointer>

class DocDateField;
class DateEdit;
class QLabel;
class QPushButton;

// TF_ModiDate "修改开单日期": the new date of one pending stocktake, transfer, loss or overflow
// document. Leaving the date proposes the next free number of the new date (the document's
// own number again for its own date); a date after today is asked about once, and after a No
// today goes back in. "保存(F5)" writes the date and the number (ModiDateLogic) and closes;
// a refused date (a stocktake moved before another or before business of its goods) keeps the
// dialog open. Created once and shown by the pending tab's "更改日期" of each window.
class TF_ModiDate : public QDialog {
    Q_OBJECT
public:
    explicit TF_ModiDate(QWidget* parent = nullptr);

    // Call before exec(): the pending document chosen.
    void FormActivate(const PendingDoc& doc);
    void dateCgChange();
    void dateCgCloseUp();
    void dateCgExit();
    // The document's number afterwards; '' when nothing was written.
    QString btnSaveClick();
    QString savedNumber() const { return m_saved; }

    QLabel* gldjh;
    DateEdit* dateCg;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    DocDateField* m_dateField;
    PendingDoc m_doc;
    QString m_saved;
};

extern QPointer<TF_ModiDate> F_ModiDate;
