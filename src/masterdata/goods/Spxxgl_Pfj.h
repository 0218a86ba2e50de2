#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// TF_Spxxgl_Pfj "批量定义批发价": sets a level price from another price times a ratio, for
// the class of the catalogue's current goods row or for all goods.
class TF_Spxxgl_Pfj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pfj(QWidget* parent = nullptr);

    // The class of the catalogue's current goods row. Call before exec().
    void setCurrentClass(const QString& name, const QString& sn);

    void btnSaveClick();

    QLabel* lbName;
    QComboBox* comJb;
    QComboBox* comJs;
    QDoubleSpinBox* tjgbl;
    QComboBox* comFw;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_classSn;
};
