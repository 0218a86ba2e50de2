#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// 建立新帐套.
class TF_Ztgl_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget* parent = nullptr);

    void FormActivate();
    bool saveValue();

    QLineEdit* tname;
    QLineEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TF_Ztgl_Add* F_Ztgl_Add;
