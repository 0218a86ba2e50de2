#pragma once

#include "masterdata/GoodsEditor.h"

#include <QDialog>

class QPushButton;

// TF_Spxxgl_Add "增加商品": adds goods from the catalogue (the dialog stays open for the next
// item of the same class) or from purchasing (it closes after one save and hands the new
// number back).
class TF_Spxxgl_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Add(QWidget* parent = nullptr);

    // Call before exec().
    void setContext(const GoodsDialogContext& context) { m_context = context; }
    // The number of the goods saved last in this showing; empty when none was saved.
    QString newGoodsSn() const { return m_newSn; }
    bool savedAny() const { return !m_newSn.isEmpty(); }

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
