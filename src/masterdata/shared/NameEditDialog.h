#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// A dialog that edits one name: its label and the box tname above 保存(F5) and 退出(Esc). F5
// saves like 保存; Esc closes.
class NameEditDialog : public QDialog {
    Q_OBJECT
public:
    virtual void btnSaveClick() = 0;

    QLineEdit* tname;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    NameEditDialog(const QString& objectName, const QString& caption, const QString& label,
                   int maxLength, QWidget* parent);
};
