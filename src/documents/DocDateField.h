#pragma once

#include <QDate>
#include <QObject>
#include <functional>

class DateEdit;

// The date field of a document header with its question about a date after today. A date
// the operator sets after today is asked about once ("您选择的日期：…确认继续吗？"); after a
// No the fallback date (today for a new document, the stored date in a header edit) goes back
// in, and again when the calendar closes or the field is left. The field's changes, the
// closing of its calendar and the focus leaving it come as signals; a date the program sets
// quietly reports no change.
class DocDateField : public QObject {
    Q_OBJECT
public:
    // The edit shows the date, or the date and the time (a sale's date with its time).
    DocDateField(DateEdit* edit, std::function<QDate()> fallback);

    // Sets the day; a time shown stays as it was.
    void setQuietly(const QDate& date);
    // Sets today with the time of now.
    void setNowQuietly();
    // Forgets the operator's answer (a new document, a new header edit, a date taken).
    void forgetAnswer();
    // On a change: the question when the date lies after today and none was answered yet.
    void askAboutFuture();
    // The calendar closed: the fallback back after a No, and the answer forgotten.
    void closeUp();
    // The fallback back after a No (the field is left).
    void restoreAfterNo();

signals:
    void changed();
    void closedUp();
    void left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DateEdit* m_edit;
    std::function<QDate()> m_fallback;
    // "0" not asked, "1" answered No, "2" answered Yes.
    QString m_answer = QStringLiteral("0");
    bool m_quiet = false;
};
