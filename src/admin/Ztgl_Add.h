#pragma once

#include "admin/AccountSetDialog.h"

#include <QPointer>

class QRadioButton;

// 建立新帐套: the set's data in a file on this computer, or in a database on a PostgreSQL
// server that several computers share.
class TF_Ztgl_Add : public AccountSetDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget* parent = nullptr);

    void FormActivate();
    bool saveValue() override;

    QRadioButton* rLocal;
    QRadioButton* rServer;
    QLineEdit* tHost;
    QLineEdit* tPort;
    QLineEdit* tDatabase;
    QLineEdit* tUser;
    QLineEdit* tPassword;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placeChanged();
};

extern QPointer<TF_Ztgl_Add> F_Ztgl_Add;
