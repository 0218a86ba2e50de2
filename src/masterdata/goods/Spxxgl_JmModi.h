#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// TF_Spxxgl_JmModi "简码修改": the short code of one goods item.
class TF_Spxxgl_JmModi : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_JmModi(QWidget* parent = nullptr);

    // The catalogue's current goods row. Call before exec().
    void setGoods(qint64 id, const QString& name, const QString& shortCode);

    void btnSaveClick();

    QLabel* lName;
    QLineEdit* tjm;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    qint64 m_id = 0;
};
