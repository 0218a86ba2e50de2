#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;

// The hint shown before the operator arranges the columns of a list. OK turns layout
// editing on (layoutEditing "1").
class TF_GridMsg : public QDialog {
    Q_OBJECT
public:
    explicit TF_GridMsg(QWidget* parent = nullptr);

    void FormActivate();
    void btnOKClick();

    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TF_GridMsg> F_GridMsg;

// Shows the hint (created once) modally; true when the operator confirmed, that is when
// layoutEditing is "1" afterwards. What the grid-layout routines call.
bool showGridLayoutHintDialog(QWidget* parent = nullptr);

// Installs the hint as the one the grid-layout routines show (once, at start-up).
void installGridLayoutHint();
