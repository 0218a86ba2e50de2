#pragma once

#include "masterdata/GoodsEditor.h"

#include <QDialog>

class QPushButton;

// TF_Spxxgl_Modi "增加商品": adds goods from the catalogue (the dialog stays open for the next
// item of the same class) or from purchasing (it closes after one save and hands the new
// number back).
class TF_Spxxgl_Modi : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Modi(QWidget* parent = nullptr);

    // Call before exec().
    void setContext(const GoodsDialogContext& context) { m_context = context; }
    // The goods number after the save; empty when the dialog was left without saving.
    QString savedGoodsSn() const { return m_newSn; }

    void btnSaveClick();

    GoodsEditor* editor;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    GoodsDialogContext m_context;
    QString m_newSn;
};
