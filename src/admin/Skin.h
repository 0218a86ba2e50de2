#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QPushButton;

// 更换皮肤: the operator's skin; a choice in the list shows at once, "确定更换" keeps it.
class TF_Skin : public QDialog {
    Q_OBJECT
public:
    explicit TF_Skin(QWidget* parent = nullptr);

    void FormActivate();
    void btnOKClick();
    // Loads and applies a skin by name (also at the main window's first showing).
    static void ChangeSkin(const QString& name);
    // Applies the skin of the operator logged in (after the login).
    static void setAdminSkin();

    QComboBox* comSkin;
    QPushButton* btnOK;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_loading = false;
};

extern QPointer<TF_Skin> F_Skin;
