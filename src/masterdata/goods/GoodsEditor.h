#pragma once

#include "masterdata/classes/GoodsClassTree.h"
#include "masterdata/codelists/CodeListLogic.h"
#include "masterdata/goods/GoodsService.h"

#include <QPointer>
#include <QWidget>

class BomEditor;
class ClassTreeView;
class QAction;
class QCheckBox;
class QComboBox;
class NumberEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class TF_Spxxgl_Pic;

// What the window that opens a goods dialog hands it.
struct GoodsDialogContext {
    // Add: "spxxgl" from the catalogue, or the tag of the document window that adds goods
    // ("cgjh" ...: no opening stock shown; the dialog closes after one save and hands the
    // number back).
    QString docContext = QStringLiteral("spxxgl");
    // Add from the catalogue's paste: the id of the copied goods row, 0 for none.
    qint64 pasteId = 0;
    // Add from the catalogue: the key of the class selected in its tree, which the new goods
    // takes; 0 (or the root "所有类别") keeps the class of the dialog's previous use.
    int classKey = 0;
    // Modify: the goods number of the catalogue's current row.
    QString goodsSn;

    // Opened by a document window rather than the catalogue.
    bool fromDocument() const { return docContext != u"spxxgl"; }
};

// The form shared by the add, modify and quick-add goods dialogs: every field of the goods
// row, the class panel with its tree and class menu, the bill-of-materials group and the
// picture. The mode decides which fields are shown and how saving works (GoodsService.h).
class GoodsEditor : public QWidget {
    Q_OBJECT
public:
    GoodsEditor(GoodsEditMode mode, QWidget* parent = nullptr);

    GoodsEditMode mode() const { return m_mode; }
    // Activation: fills the lists, resets or loads the fields. False when it stops at
    // "请添加商品类别！" or "请添加仓库信息！".
    bool activate(const GoodsDialogContext& context);
    // The form as typed.
    GoodsInput input() const;
    // Saves: the new or kept number, or the empty text when refused.
    QString save();
    // Runs when the dialog closes.
    void close();

    // F5 and Esc: the open panel takes them first. escape() is true when it closed a panel.
    void f5();
    bool escape();
    bool panelOpen() const;

    // Handlers.
    void setValue();
    void setVisibleByParameters();
    void setGoodsSN();
    void btnClassClick();
    void btnQuitClick();
    void g_nameChange();
    void comTcblChange();
    void btnUploadClick();
    void takePhoto();
    void browsePicture();
    void clearPicture();
    void chooseClass(const GoodsClass& c);
    void moveClassUp();
    void moveClassDown();

    // Controls by their component names.
    QLineEdit* gc_name;
    QPushButton* btnClass;
    QLineEdit* g_sn;
    QLineEdit* g_name;
    QLineEdit* gg_name;
    QComboBox* ComDw;
    QLabel* lColor;
    QComboBox* comColor;
    QPushButton* btnColor = nullptr;
    QLabel* lHuojia;
    QComboBox* comHjxx;
    QPushButton* btnGgxh = nullptr;
    QLabel* lChandi;
    QLineEdit* g_sccs;
    QLineEdit* g_bz;
    QSpinBox* g_zdkc;
    NumberEdit* g_jj;
    NumberEdit* g_sj;
    QLabel* lgsj[5] = {};
    NumberEdit* g_sjN[5] = {}; // g_sj1 … g_sj5
    QLineEdit* g_sptm = nullptr;
    QLabel* lCk = nullptr;
    QComboBox* comCk = nullptr;
    QLabel* lKc = nullptr;
    NumberEdit* g_kc = nullptr;
    QLabel* lPjjj = nullptr;
    NumberEdit* g_pjjj = nullptr;
    QLabel* lCbze = nullptr;
    NumberEdit* tcbze = nullptr;
    QComboBox* comTcbl = nullptr;
    QLabel* lTctxt = nullptr;
    QLineEdit* tTcbl = nullptr;
    QLabel* lTcbl = nullptr;
    QCheckBox* chkZp;
    QCheckBox* chkAlert = nullptr;
    QCheckBox* chkTssp;
    QLineEdit* tpic = nullptr;
    QLabel* Image_Pic = nullptr;
    QToolButton* btnUpload;
    BomEditor* RzGroupBox_Pl;
    QWidget* RzPanel_Class;
    ClassTreeView* DBTreeView;
    QPushButton* btnOperate;
    QPushButton* btnOK;
    QPushButton* btnQuit;
    QMenu* classMenu;
    QAction* btnAdd;
    QAction* btnDel;
    QAction* btnRename;
    QAction* btnUpLevel = nullptr;
    QAction* btnDownLevel = nullptr;
    QAction* btnMove = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm(QWidget* page);
    void buildClassPanel();
    void fillLists();
    void setTreeButton();
    void fitWindow();
    void showPreview(const QString& path);
    void openCodeList(CodeListKind kind, QComboBox& list);
    void listChosen(QComboBox& list, const QString& newItem, CodeListKind kind);
    void couple(bool fromTotal);
    QString callerTag() const;
    TF_Spxxgl_Pic& photoWindow();
    void loadRow(const QString& sn);
    // Empties 所属类别 when the chosen class is no longer in the table.
    void forgetMissingClass();
    // Modify: remembers the number a photo just stored went under.
    void notePhoto(const TF_Spxxgl_Pic& photo, const QString& sn);

    GoodsEditMode m_mode;
    GoodsDialogContext m_context;
    QStackedWidget* m_pages;
    QWidget* m_form;
    // The chosen class; it carries over from one use of the dialog to the next.
    QString m_classSn;
    int m_classCid = 0;
    bool m_pendingPhoto = false;
    bool m_coupling = false;
    // Modify: the row and its number as loaded.
    qint64 m_goodsId = 0;
    QString m_oldSn;
    // Modify: the number a photo of this edit was stored under.
    QString m_photoSn;
    // The fields' width, and how much wider and at least how high the window is made for
    // the bill of materials beside them.
    static constexpr int kFieldsWidth = 720;
    static constexpr int kBillWidth = 540;
    static constexpr int kBillHeight = 620;
    int m_billWidth = 0;
    QPointer<TF_Spxxgl_Pic> m_photo;
};
