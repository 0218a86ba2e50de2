#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// 修改帐套: name, note and the default mark of the set the list has focused.
class TF_Ztgl_Modi : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(QWidget* parent = nullptr);

    // Shows the dialog modally on the set row id; true when saved.
    bool editAccountSet(qint64 id);
    void FormActivate(qint64 id);
    bool saveValue();

    QLineEdit* tname;
    QLineEdit* tnote;
    QCheckBox* chkDefault;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    qint64 m_id = 0;
};

extern TF_Ztgl_Modi* F_Ztgl_Modi;
