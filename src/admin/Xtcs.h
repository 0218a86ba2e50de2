#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// 系统设置: the company record and the parameter row. Created once; reloads everything
// each time it is shown, so cancelled edits are discarded.
class TF_Xtcs : public QDialog {
    Q_OBJECT
public:
    explicit TF_Xtcs(QWidget* parent = nullptr);

    void FormActivate();
    // Validates and stores; closes the window when stored.
    bool saveValue();
    void btnDefaultClick();

    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    QLineEdit* tname;
    QLineEdit* tjc;
    QLineEdit* ttele;
    QLineEdit* taddress;
    QHash<QString, QAbstractButton*> flagControls; // by column
    QHash<QString, QComboBox*> choiceControls;     // by column
    QSpinBox* tXsws;
    QSpinBox* tCbjs;
    QSpinBox* tzjews;
    QDoubleSpinBox* tzdzk;
    QCheckBox* chkCgyh;
    QGroupBox* RzGroupBox_Wx;
    QLineEdit* tmchid;
    QLineEdit* tkey;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnDefault;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCompanyPage();
    QWidget* buildParameterPage();
    void loadControls();

    QString m_employDate;
};

extern QPointer<TF_Xtcs> F_Xtcs;
