#pragma once

#include "masterdata/goods/GoodsEditor.h"

#include <QDialog>

class QPushButton;

// The frame the goods dialogs share: the goods editor with 保存(F5) and 退出(Esc). F5 goes to
// the editor's open panel when one is shown; Esc closes that panel first, then the dialog.
class GoodsEditDialog : public QDialog {
    Q_OBJECT
public:
    // The caller's context (where the dialog was opened from). Call before exec().
    void setContext(const GoodsDialogContext& context) { m_context = context; }
    // The number of the goods saved last in this showing; empty when none was saved.
    QString newGoodsSn() const { return m_newSn; }

    void btnSaveClick();

    GoodsEditor* editor;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    GoodsEditDialog(const QString& objectName, const QString& caption, GoodsEditMode mode,
                    QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void reject() override;

    // Whether a save closes the dialog (else it stays open for the next item).
    virtual bool closesAfterSave() const { return true; }

    GoodsDialogContext m_context;
    QString m_newSn;
};
