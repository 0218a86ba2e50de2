#pragma once

#include <QDialog>

class ClassTreeView;
class QLabel;
class QPushButton;

// TF_Spxxgl_Class "修改商品类别": chooses the class the selected goods move to.
class TF_Spxxgl_Class : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Class(QWidget* parent = nullptr);

    // The number of goods selected in the catalogue. Call before exec().
    void setSelectionCount(int count) { m_count = count; }
    // After acceptance: the number of the chosen class.
    QString chosenClassSn() const { return m_chosen; }

    void btnSaveClick();

    ClassTreeView* DBTreeView;
    QLabel* lNum;
    QLabel* lClass;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_count = 0;
    QString m_chosen;
};
