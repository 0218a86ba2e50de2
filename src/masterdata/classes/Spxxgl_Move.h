#pragma once

#include <QDialog>

class ClassTreeView;
class QComboBox;
class QLabel;
class QPushButton;

// TF_Spxxgl_Move "商品类别移动": moves a class with everything below it below, after or
// before another class.
class TF_Spxxgl_Move : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Move(QWidget* parent = nullptr);

    // The class to move (the catalogue's current class). Call before exec().
    void setSource(int classKey) { m_source = classKey; }

    void btnOKClick();

    QLabel* lgcname;
    QLabel* leibie;
    QComboBox* comLb;
    ClassTreeView* DBTreeView;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_source = 0;
    int m_target = 0;
};
