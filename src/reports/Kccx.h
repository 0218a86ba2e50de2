#pragma once

#include <QDialog>
#include <QPointer>

class ClassTreeView;
class DataGrid;
class DmQuery;
class QAction;
class QCheckBox;
class QComboBox;
class DateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

// 当前库存查询: the current stock of every goods item in one warehouse or summed over all
// (库存变动情况, Q_Kccx1), rows below the minimum stock drawn red, and the stock of one
// warehouse at the end of a day (历史库存查询, Q_Kccx2). Leads to the average-cost edit
// (TF_Kccx_Jj), the stock check (TF_kccx_Hd) and the movement detail of the focused goods.
// F2 queries the tab shown, Esc closes.
class TF_Kccx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kccx(QWidget* parent = nullptr);

    void FormActivate();
    void btnSearchClick();  // the first tab's query
    void btnSearch2Click(); // the second tab's query
    void btnJjClick();      // 修改均价
    void btnHdClick();      // 库存核对
    void btnMxClick();      // 查看明细
    void btnExcelClick();
    void btnExcel2Click();
    void btnPrintClick();
    void btnClassOkClick(); // the class panel's 确定

    QTabWidget* cxPageControl1;
    QWidget* cxTabSheet1;
    QWidget* cxTabSheet2;
    QComboBox* comCk;
    QLineEdit* tClass;
    QLineEdit* tkey;
    QPushButton* btnSearch;
    QCheckBox* chk0;
    QCheckBox* chkJy;
    QPushButton* btnJj;
    QPushButton* btnHd;
    QPushButton* btnMx;
    QPushButton* btnExcel;
    QPushButton* btnPrint;
    QPushButton* btnClose;
    DataGrid* cxGrid1;
    QLabel* lblHint;
    DateEdit* tdate;
    QComboBox* comCk2;
    QLineEdit* tClass2;
    QLineEdit* tName;
    QPushButton* btnSearch2;
    QPushButton* btnExcel2;
    QPushButton* btnClose2;
    DataGrid* cxGrid2;
    QFrame* RzPanel_Class;
    ClassTreeView* cxDBTreeList1;
    QPushButton* btnClassOk;
    QPushButton* btnClassClose;
    QMenu* PopupMenu1;
    QAction* itemJj;
    QAction* itemMx;
    QAction* itemLayout;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    DmQuery& current() const;
    DmQuery& history() const;
    void applyRights();
    void applyFormats();
    void showClassPanel(QLineEdit* field);
    QString chosenClassSn() const;
    QString focusedText(const QString& field) const;
    void tabChanged(int index);
    void layoutItemClick();
    // Makes the goods item's row current once the list searched is in.
    void locateWhenRead(const QString& goods);

    bool m_activating = false;
    QLineEdit* m_classField = nullptr; // the class field the panel fills
    QString m_classSn;                 // the class chosen for each tab
    QString m_classSn2;
};

extern QPointer<TF_Kccx> F_Kccx;
