#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QSpinBox;

// 条码数量: changes the label count of one entry of the label list.
class TF_Tmdy_Modi : public QDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy_Modi(QWidget* parent = nullptr);

    // The entry shown: its jxc_tm row, goods number and count.
    void setEntry(qint64 id, const QString& goodsSn, int count);
    void btnSaveClick();

    QLabel* gsn;
    QSpinBox* tsl;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint64 m_id = 0;
};

extern QPointer<TF_Tmdy_Modi> F_Tmdy_Modi;
