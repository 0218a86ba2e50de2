#pragma once

#include <QDialog>

class DataGrid;
class DateEdit;
class QLabel;
class QProgressDialog;
class QPushButton;

// TF_Nzjs "数据结算": the settlement date with its warning, 确定结算 (backup, then the
// settlement with a progress dialog), the archive of earlier settlements (Q_Nzjs) and its
// export. Esc closes.
class TF_Nzjs : public QDialog {
    Q_OBJECT
public:
    explicit TF_Nzjs(QWidget* parent = nullptr);

    void FormActivate();
    void btnOKClick();
    void btnExcelClick();
    void dateChanged();

    DateEdit* tdate;
    QLabel* lblHint;
    QLabel* lblNote;
    QLabel* lblText;
    QLabel* lblWait;
    QPushButton* btnOK;
    QPushButton* btnExcel;
    QPushButton* btnClose;
    DataGrid* cxGrid;
    // Shown while a settlement runs.
    QProgressDialog* progress = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void reopen();
};
