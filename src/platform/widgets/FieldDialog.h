#pragma once

#include <QDialog>

// A dialog of input fields as the operators know them: F5 runs its OK action and Enter
// moves on to the next field instead of closing the dialog; Esc closes it.
class FieldDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // What F5 does (the dialog's "确定(F5)" or "保存(F5)").
    virtual void okPressed() = 0;
    void keyPressEvent(QKeyEvent* event) override;
};
