#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QPushButton;

// 库存同步: makes the stock rows and the ledger of the stock check's list agree, one way or
// the other (syncStock). Buttons only; no keys are bound.
class TF_Kccx_Tb : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Tb(QWidget* parent = nullptr);

    // The list to sync: the stock check's warehouse key and search key.
    void setList(const QString& warehouse, const QString& key);
    void FormActivate();
    void btnOKClick();
    bool ran() const { return m_ran; }

    QComboBox* comType;
    QPushButton* btnOK;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_warehouse, m_key;
    bool m_ran = false;
};

extern QPointer<TF_Kccx_Tb> F_Kccx_Tb;
