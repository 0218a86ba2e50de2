#pragma once

#include "reports/NoteFile.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;

// 便签记录: a small rich-text notepad beside the program, kept in note.rtf: loaded when the
// window activates, saved whenever it closes (keeping another operator's save that came in
// between). Opened from the main window's top bar without a right. F5 finds, Esc closes.
class TF_Bqjl : public QDialog {
    Q_OBJECT
public:
    explicit TF_Bqjl(QWidget* parent = nullptr);

    void FormActivate();
    void btnFindClick(); // 查找(F5)
    void btnTimeClick(); // the time stamp
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void saveNote();

    QLineEdit* tFind;
    QPushButton* btnFind;
    QPushButton* btnTime;
    QFontComboBox* comFont;
    QSpinBox* spinSize;
    QComboBox* comColor;
    QPushButton* btnB;
    QPushButton* btnI;
    QPushButton* btnU;
    QTextEdit* bqNote;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    NoteFile m_file;
    bool m_activating = false;
};

extern QPointer<TF_Bqjl> F_Bqjl;
