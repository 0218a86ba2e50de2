/*
 * A widget that edits one goods item in one of three modes, switching between the field form and a
 * class tree panel held in a stacked widget. buildForm creates only the widgets the mode uses, so
 * several members stay null in quick add or modify, and later code checks for them. activate runs
 * on each showing. It reloads the class tree and lists, resets or loads the fields by mode and
 * applies the display parameters. input gathers the widgets into GoodsInput, and save hands that
 * to createGoods or modifyGoods and stores the picture. The class panel, the bill of materials and
 * the photo window feed back into the form through chooseClass, the bill owner and m_pendingPhoto.
 */
#include "masterdata/goods/GoodsEditor.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "masterdata/bom/BomEditor.h"
#include "masterdata/classes/ClassMove.h"
#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/codelists/CodeList.h"
#include "masterdata/codelists/CodeListCombo.h"
#include "masterdata/goods/GoodsPictureImages.h"
#include "masterdata/goods/GoodsWindowHooks.h"
#include "masterdata/goods/Spxxgl_Pic.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/WindowOnce.h"
#include "platform/widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpinBox>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The lists are editable but never insert typed text as an item, so a typed value stays only as
// edit text.
QComboBox* pickList(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A matching item is selected. Otherwise, including for empty text, only the edit text is set, and
// the current index is left as it was.
void selectText(QComboBox& list, const QString& text) {
    const int i = text.isEmpty() ? -1 : list.findText(text);
    if (i >= 0)
        list.setCurrentIndex(i);
    else
        list.setEditText(text);
}

} // namespace

// The form is the first page of the stack and the class panel the second. The class panel replaces
// the form in place instead of opening as a window.
GoodsEditor::GoodsEditor(GoodsEditMode mode, QWidget* parent) : QWidget(parent), m_mode(mode) {
    m_pages = new QStackedWidget(this);
    m_form = new QWidget(m_pages);
    buildForm(m_form);
    buildClassPanel();
    m_pages->addWidget(m_form);
    m_pages->addWidget(RzPanel_Class);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

void GoodsEditor::buildForm(QWidget* page) {
    // Quick add gets shorter length limits and has no colour or shelf buttons, level prices,
    // barcode, commission, name alert or picture box. The members for those stay null.
    const bool quick = m_mode == GoodsEditMode::QuickAdd;
    const bool add = m_mode == GoodsEditMode::Add;
    const int shortText = quick ? 32 : 60;

    gc_name = newLineEdit(page, QStringLiteral("gc_name"), 64);
    gc_name->setReadOnly(true);
    gc_name->setToolTip(QStringLiteral("请点击红色按钮,选择商品分类!"));
    // The class name cannot be typed. A click on it opens the class panel through eventFilter.
    gc_name->installEventFilter(this);
    btnClass = namedButton(page, QStringLiteral("btnClass"), QStringLiteral("…"));
    btnClass->setFixedWidth(28);
    btnClass->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #d03030; }"));
    g_sn = newLineEdit(page, QStringLiteral("g_sn"), 20);
    g_name = newLineEdit(page, QStringLiteral("g_name"), quick ? 32 : 50);
    gg_name = newLineEdit(page, QStringLiteral("gg_name"), shortText);
    ComDw = pickList(page, QStringLiteral("ComDw"));
    lColor = newLabel(QStringLiteral("商品颜色："), page, QStringLiteral("lColor"));
    comColor = pickList(page, QStringLiteral("comColor"));
    lHuojia = newLabel(QStringLiteral("所在货架："), page, QStringLiteral("lHuojia"));
    comHjxx = pickList(page, QStringLiteral("comHjxx"));
    // Outside quick add, the colour and shelf lists are maintained through these buttons; in quick
    // add, through a "new" entry in the list itself.
    if (!quick) {
        btnColor = namedButton(page, QStringLiteral("btnColor"), QStringLiteral("…"));
        btnColor->setFixedWidth(28);
        btnGgxh = namedButton(page, QStringLiteral("btnGgxh"), QStringLiteral("…"));
        btnGgxh->setFixedWidth(28);
    }
    lChandi = newLabel(QStringLiteral("产品产地："), page, QStringLiteral("lChandi"));
    g_sccs = newLineEdit(page, QStringLiteral("g_sccs"), shortText);
    g_bz = newLineEdit(page, QStringLiteral("g_bz"), quick ? 32 : 100);
    g_zdkc = new QSpinBox(page);
    g_zdkc->setObjectName(QStringLiteral("g_zdkc"));
    g_zdkc->setRange(0, 999999);
    g_zdkc->setButtonSymbols(QAbstractSpinBox::NoButtons);
    g_jj = newAmountBox(page, QStringLiteral("g_jj"));
    g_sj = newAmountBox(page, QStringLiteral("g_sj"));
    static const char* levels[] = {"一级批发价：", "二级批发价：", "三级批发价：", "四级批发价：",
                                   "五级批发价："};
    if (!quick) {
        for (int i = 0; i < 5; ++i) {
            lgsj[i] =
                newLabel(QString::fromUtf8(levels[i]), page, QStringLiteral("lgsj%1").arg(i + 1));
            g_sjN[i] = newAmountBox(page, QStringLiteral("g_sj%1").arg(i + 1));
        }
        g_sptm = newLineEdit(page, QStringLiteral("g_sptm"), 64);
        comTcbl = new QComboBox(page);
        comTcbl->setObjectName(QStringLiteral("comTcbl"));
        comTcbl->addItems(kCommissionModes);
        lTctxt = newLabel(QStringLiteral("提成金额："), page, QStringLiteral("lTctxt"));
        tTcbl = newLineEdit(page, QStringLiteral("tTcbl"), 6);
        // Up to six digits with up to two decimals are accepted. For example, "12.5" passes and
        // "1.234" is refused.
        tTcbl->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^\\d{0,6}(\\.\\d{0,2})?$")), tTcbl));
        lTcbl = newLabel(QStringLiteral("元"), page, QStringLiteral("lTcbl"));
    }
    // Only Add offers an opening warehouse. Add and quick add both carry opening stock, average
    // price and cost total, which modify leaves null.
    if (add) {
        lCk = newLabel(QStringLiteral("期初仓库："), page);
        comCk = new QComboBox(page);
        comCk->setObjectName(QStringLiteral("comCk"));
    }
    if (m_mode != GoodsEditMode::Modify) {
        lKc = newLabel(QStringLiteral("期初库存："), page);
        g_kc = newQtyBox(page, QStringLiteral("g_kc"));
        lPjjj = newLabel(QStringLiteral("商品均价："), page);
        g_pjjj = newAmountBox(page, QStringLiteral("g_pjjj"));
        lCbze = newLabel(QStringLiteral("成本总额："), page);
        tcbze = newAmountBox(page, QStringLiteral("tcbze"));
    }
    chkZp = new QCheckBox(QStringLiteral("该商品可作为赠品"), page);
    chkZp->setObjectName(QStringLiteral("chkZp"));
    if (!quick) {
        chkAlert = new QCheckBox(QStringLiteral("重名提醒"), page);
        chkAlert->setObjectName(QStringLiteral("chkAlert"));
    }
    chkTssp = new QCheckBox(QStringLiteral("该商品由其他配料组成"), page);
    chkTssp->setObjectName(QStringLiteral("chkTssp"));

    btnUpload = new QToolButton(page);
    btnUpload->setObjectName(QStringLiteral("btnUpload"));
    // Quick add has a plain button that opens the photo window. The other modes get a menu to
    // take, browse and clear, plus the picture path and a preview box.
    if (quick) {
        btnUpload->setText(QStringLiteral("点击查看或上传照片"));
    } else {
        btnUpload->setText(QStringLiteral("操作"));
        btnUpload->setPopupMode(QToolButton::MenuButtonPopup);
        auto* menu = new QMenu(btnUpload);
        connect(menu->addAction(QStringLiteral("拍照(&X)")), &QAction::triggered, this,
                commandSlot(this, &GoodsEditor::takePhoto));
        connect(menu->addAction(QStringLiteral("浏览(&Y)")), &QAction::triggered, this,
                commandSlot(this, &GoodsEditor::browsePicture));
        connect(menu->addAction(QStringLiteral("清除(&Z)")), &QAction::triggered, this,
                commandSlot(this, &GoodsEditor::clearPicture));
        btnUpload->setMenu(menu);
        tpic = newLineEdit(page, QStringLiteral("tpic"), 255);
        tpic->setReadOnly(true);
        Image_Pic = newPictureBox(page, QSize(120, 90));
    }
    RzGroupBox_Pl = new BomEditor(quick, page);
    RzGroupBox_Pl->setMinimumHeight(180);
    // Shown while 该商品由其他配料组成 is ticked; hidden from the start, so that the first
    // showing of the dialog does not make room for it.
    RzGroupBox_Pl->hide();

    // Layout: two columns of fields, then the check boxes and the picture; the bill beside
    // them. Each column has its own grid, so fields hidden by the parameters leave no gaps.
    auto* leftGrid = new QGridLayout;
    auto* rightGrid = new QGridLayout;
    int left = 0, right = 0;
    // Places the label, the field and an optional third widget on one row, then advances that
    // grid's own row counter.
    auto addRow = [](QGridLayout* grid, int& row, QWidget* label, QWidget* field, QWidget* extra) {
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    auto addLeft = [&](QWidget* label, QWidget* field, QWidget* extra = nullptr) {
        addRow(leftGrid, left, label, field, extra);
    };
    auto addRight = [&](QWidget* label, QWidget* field, QWidget* extra = nullptr) {
        addRow(rightGrid, right, label, field, extra);
    };
    addLeft(newLabel(QStringLiteral("所属类别："), page), gc_name, btnClass);
    addLeft(newLabel(QStringLiteral("商品编号："), page), g_sn);
    addLeft(newLabel(QStringLiteral("商品名称："), page), g_name);
    addLeft(newLabel(QStringLiteral("规格型号："), page), gg_name);
    addLeft(newLabel(QStringLiteral("单        位："), page), ComDw);
    addLeft(lColor, comColor, btnColor);
    addLeft(lHuojia, comHjxx, btnGgxh);
    addLeft(lChandi, g_sccs);
    addLeft(newLabel(QStringLiteral("备        注："), page), g_bz);
    if (g_sptm)
        addLeft(newLabel(QStringLiteral("商品条码："), page), g_sptm);
    if (comTcbl) {
        addLeft(newLabel(QStringLiteral("提成比例："), page), comTcbl);
        addLeft(lTctxt, tTcbl, lTcbl);
    }

    addRight(newLabel(QStringLiteral("库存下限："), page), g_zdkc);
    addRight(newLabel(QStringLiteral("预设进价："), page), g_jj);
    addRight(newLabel(QStringLiteral("预设售价："), page), g_sj);
    for (int i = 0; i < 5; ++i)
        if (g_sjN[i])
            addRight(lgsj[i], g_sjN[i]);
    if (comCk)
        addRight(lCk, comCk);
    if (g_kc) {
        addRight(lKc, g_kc);
        addRight(lPjjj, g_pjjj);
        addRight(lCbze, tcbze);
    }
    // Rows close enough that the window with its bill of materials fits a screen 768 high.
    leftGrid->setVerticalSpacing(3);
    rightGrid->setVerticalSpacing(3);
    leftGrid->setColumnStretch(1, 1);
    rightGrid->setColumnStretch(1, 1);
    // The stretch below the last row keeps the rows packed at the top when one column is shorter
    // than the other.
    leftGrid->setRowStretch(left, 1);
    rightGrid->setRowStretch(right, 1);
    auto* grid = new QHBoxLayout;
    grid->addLayout(leftGrid, 1);
    grid->addSpacing(12);
    grid->addLayout(rightGrid, 1);

    auto* checks = new QHBoxLayout;
    checks->addWidget(chkZp);
    if (chkAlert)
        checks->addWidget(chkAlert);
    checks->addWidget(chkTssp);
    checks->addStretch();
    auto* picture = new QHBoxLayout;
    if (Image_Pic) {
        picture->addWidget(newLabel(QStringLiteral("商品图片："), page));
        auto* pictureColumn = new QVBoxLayout;
        pictureColumn->addWidget(tpic);
        pictureColumn->addWidget(btnUpload, 0, Qt::AlignLeft);
        pictureColumn->addStretch();
        picture->addLayout(pictureColumn, 1);
        picture->addWidget(Image_Pic);
    } else {
        checks->addWidget(btnUpload);
    }

    // The bill of materials stands beside the fields, as high as the window, so that a
    // screen 768 pixels high shows many of its lines. While its goods list is open, the list
    // takes the room of the fields too.
    auto* fields = new QWidget(page);
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->addLayout(grid);
    fieldsLayout->addLayout(checks);
    fieldsLayout->addLayout(picture);
    fieldsLayout->addStretch(1);
    // The fields keep the width of the dialog without the bill when the bill shows beside.
    fields->setMinimumWidth(kFieldsWidth);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(fields);
    layout->addWidget(RzGroupBox_Pl, 1);
    connect(RzGroupBox_Pl, &BomEditor::goodsListToggled, fields,
            [fields](bool open) { fields->setVisible(!open); });

    connect(btnClass, &QPushButton::clicked, this, commandSlot(this, &GoodsEditor::btnClassClick));
    connect(g_name, &QLineEdit::textEdited, this, commandSlot(this, &GoodsEditor::g_nameChange));
    // Ticking shows the bill and refits the window to make room for it. Unticking hides the bill
    // and shrinks the window back.
    connect(chkTssp, &QCheckBox::toggled, this, commandSlot([this](bool on) {
                RzGroupBox_Pl->setVisible(on);
                fitWindow();
            }));
    if (comTcbl)
        connect(comTcbl, &QComboBox::activated, this,
                commandSlot(this, &GoodsEditor::comTcblChange));
    if (g_kc) {
        // A change in quantity or average recomputes the total, and a change in total recomputes
        // the average. m_coupling stops each update from triggering the other.
        connect(g_kc, &NumberEdit::valueChanged, this, commandSlot([this] { couple(false); }));
        connect(g_pjjj, &NumberEdit::valueChanged, this, commandSlot([this] { couple(false); }));
        connect(tcbze, &NumberEdit::valueChanged, this, commandSlot([this] { couple(true); }));
    }
    // Choosing the unit list's "new" entry opens the unit code list. In quick add, the colour and
    // shelf lists work the same way.
    connect(ComDw, &QComboBox::activated, this,
            commandSlot([this] { listChosen(*ComDw, kNewUnitItem, CodeListKind::Unit); }));
    if (quick) {
        connect(comColor, &QComboBox::activated, this, commandSlot([this] {
                    listChosen(*comColor, kNewColourItem, CodeListKind::Colour);
                }));
        connect(comHjxx, &QComboBox::activated, this,
                commandSlot([this] { listChosen(*comHjxx, kNewShelfItem, CodeListKind::Shelf); }));
    } else {
        connect(btnColor, &QPushButton::clicked, this,
                commandSlot([this] { openCodeList(CodeListKind::Colour, *comColor); }));
        connect(btnGgxh, &QPushButton::clicked, this,
                commandSlot([this] { openCodeList(CodeListKind::Shelf, *comHjxx); }));
    }
    connect(btnUpload, &QToolButton::clicked, this,
            commandSlot(this, &GoodsEditor::btnUploadClick));
}

void GoodsEditor::buildClassPanel() {
    RzPanel_Class = new QWidget(this);
    RzPanel_Class->setObjectName(QStringLiteral("RzPanel_Class"));
    DBTreeView = new ClassTreeView(RzPanel_Class);
    DBTreeView->setEditable(true);
    btnOperate = namedButton(RzPanel_Class, QStringLiteral("btnOperate"), QStringLiteral("操作"));
    btnOK = namedButton(RzPanel_Class, QStringLiteral("btnOK"), QStringLiteral("确认"));
    btnQuit = namedButton(RzPanel_Class, QStringLiteral("btnQuit"), QStringLiteral("退出"));
    auto* layout = new QVBoxLayout(RzPanel_Class);
    layout->addWidget(new QLabel(QStringLiteral("选择商品类别："), RzPanel_Class));
    layout->addWidget(DBTreeView, 1);
    layout->addLayout(buttonRow({btnOperate}, {btnOK, btnQuit}));

    classMenu = new QMenu(this);
    btnAdd = classMenu->addAction(QStringLiteral("创建类别(&X)"));
    btnDel = classMenu->addAction(QStringLiteral("删除类别(&Z)"));
    btnRename = classMenu->addAction(QStringLiteral("重命名(&Y)"));
    // The move actions exist only in quick add, which is why setTreeButton checks them for null.
    if (m_mode == GoodsEditMode::QuickAdd) {
        btnUpLevel = classMenu->addAction(QStringLiteral("移到上级栏目(&U)"));
        btnDownLevel = classMenu->addAction(QStringLiteral("移到下级栏目(&D)"));
        btnMove = classMenu->addAction(QStringLiteral("拖动栏目(&M)"));
        btnMove->setCheckable(true);
        connect(btnUpLevel, &QAction::triggered, this,
                commandSlot(this, &GoodsEditor::moveClassUp));
        connect(btnDownLevel, &QAction::triggered, this,
                commandSlot(this, &GoodsEditor::moveClassDown));
        // Dragging classes in the tree is enabled only while this action is checked.
        connect(btnMove, &QAction::toggled, DBTreeView, &ClassTreeView::setDragMode);
        connect(DBTreeView, &ClassTreeView::classDropped, this,
                commandSlot([this](int source, int target) {
                    // A class's level is read from the length of its number. For example, a drop
                    // of "0101" onto "0102" is refused because the target's number is not shorter.
                    const GoodsClass s = goodsClassByKey(source);
                    const GoodsClass t = goodsClassByKey(target);
                    // Only onto a class of a higher level, never the root itself.
                    if (s.isRoot() || t.key == 0 || t.sn.size() >= s.sn.size())
                        return;
                    if (moveGoodsClass(source, target, ClassMoveMode::Below, appPrompt())) {
                        DBTreeView->refresh();
                        DBTreeView->selectKey(source);
                    }
                }));
    }
    connect(btnAdd, &QAction::triggered, this,
            commandSlot([this] { DBTreeView->addClass(appPrompt()); }));
    connect(btnDel, &QAction::triggered, this, commandSlot([this] {
                // After a successful delete, the class held by the form is dropped if it no longer
                // exists.
                if (DBTreeView->deleteClass(appPrompt()))
                    forgetMissingClass();
            }));
    connect(btnRename, &QAction::triggered, DBTreeView, &ClassTreeView::renameCurrent);
    connect(btnOperate, &QPushButton::clicked, this, commandSlot([this] {
                // The menu entries are enabled or disabled for the class that is current when the
                // menu opens.
                setTreeButton();
                classMenu->popup(btnOperate->mapToGlobal(QPoint(0, btnOperate->height())));
            }));
    DBTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBTreeView, &QWidget::customContextMenuRequested, this,
            commandSlot([this](const QPoint& pos) {
                setTreeButton();
                classMenu->popup(DBTreeView->viewport()->mapToGlobal(pos));
            }));
    // OK and a double click both take the current tree class into the form.
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &GoodsEditor::setGoodsSN));
    connect(DBTreeView, &ClassTreeView::classDoubleClicked, this,
            commandSlot(this, &GoodsEditor::setGoodsSN));
    connect(btnQuit, &QPushButton::clicked, this, commandSlot(this, &GoodsEditor::btnQuitClick));
}

QString GoodsEditor::callerTag() const {
    // The tag tells the code list windows which goods dialog opened them and is passed on to
    // refillCodeListCombo.
    switch (m_mode) {
    case GoodsEditMode::Add:
        return QStringLiteral("spxxgl_add");
    case GoodsEditMode::Modify:
        return QStringLiteral("spxxgl_modi");
    case GoodsEditMode::QuickAdd:
        break;
    }
    return QStringLiteral("cgjh_goods_add");
}

void GoodsEditor::fillLists() {
    const bool modify = m_mode == GoodsEditMode::Modify;
    // Filling keeps what the lists show (the unit carries over from the last use).
    auto shown = [](const QComboBox& list) {
        const QString t = list.currentText();
        // The "new" entries are not real values, so they are not carried over.
        return t == kNewUnitItem || t == kNewColourItem || t == kNewShelfItem ? QString() : t;
    };
    const QString shelf = shown(*comHjxx), colour = shown(*comColor), unit = shown(*ComDw);
    // In modify the shelf and colour lists get no "new" entry, while the unit list always has one.
    fillCombo(*comHjxx, QStringLiteral("jxc_hjxx"), QStringLiteral("hj_name"), QStringLiteral("id"),
              {}, modify ? QString() : kNewShelfItem);
    fillCombo(*comColor, QStringLiteral("jxc_color"), QStringLiteral("color_name"),
              QStringLiteral("id desc"), {}, modify ? QString() : kNewColourItem);
    fillCombo(*ComDw, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"),
              QStringLiteral("id desc"), {}, kNewUnitItem);
    // Each list starts from no selection and empty text, so selectText begins from a blank list
    // whether or not the old text is found.
    for (QComboBox* list : {comHjxx, comColor, ComDw}) {
        list->setCurrentIndex(-1);
        list->setEditText({});
    }
    selectText(*comHjxx, shelf);
    selectText(*comColor, colour);
    selectText(*ComDw, unit);
}

// After telling the operator, returns false when there is no class, or in Add when there is no
// warehouse. The rest of the setup is then skipped.
bool GoodsEditor::activate(const GoodsDialogContext& context) {
    m_context = context;
    m_pages->setCurrentWidget(m_form);
    chkZp->setChecked(false);
    chkTssp->setChecked(false);
    // The bill is cleared and hidden before anything else so that a previous showing's lines do
    // not carry over.
    RzGroupBox_Pl->reset();
    RzGroupBox_Pl->setVisible(false);
    DBTreeView->reload();
    if (DBTreeView->classModel()->rowCount() == 0) {
        appPrompt().inform(QStringLiteral("请添加商品类别！"));
        return false;
    }
    fillLists();
    DBTreeView->selectNth(1);

    for (NumberEdit* box :
         {g_jj, g_sj, g_pjjj, tcbze, g_sjN[0], g_sjN[1], g_sjN[2], g_sjN[3], g_sjN[4]})
        if (box)
            setAmountEditFormat(*box);
    if (g_kc)
        setQtyEditFormat(*g_kc);

    switch (m_mode) {
    case GoodsEditMode::Add: {
        // Opened from a document window, the opening stock is not offered.
        const bool fromDocument = context.fromDocument();
        for (QWidget* w : {static_cast<QWidget*>(lKc), static_cast<QWidget*>(g_kc)})
            w->setVisible(!fromDocument);
        if (comHjxx->count() > 1)
            comHjxx->setCurrentIndex(1);
        // In Add the bill is staged under an owner key built from the operator's name, because no
        // goods number exists yet.
        RzGroupBox_Pl->setOwner(BomOwner::stagedFor(QStringLiteral("-1") + operatorName));
        fillKeyedComboBox(*comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                          QStringLiteral("ck_sn"), QStringLiteral("id"));
        if (comCk->count() == 0) {
            appPrompt().inform(QStringLiteral("请添加仓库信息！"));
            return false;
        }
        setValue();
        // The class the catalogue stands on is the goods' class; until one is chosen, the
        // class selected in the tree. Opened from a document, the class (and with it the
        // number) is the operator's own choice in the class panel, so that a name and F5
        // typed on after the click that opened the dialog make no goods item.
        if (const GoodsClass c = goodsClassByKey(context.classKey); c.key != 0 && !c.isRoot()) {
            DBTreeView->selectKey(c.key);
            chooseClass(c);
        } else if (m_classSn.isEmpty() && !fromDocument) {
            chooseClass(DBTreeView->currentClass());
        }
        break;
    }
    case GoodsEditMode::QuickAdd:
        if (comHjxx->count() > 1)
            comHjxx->setCurrentIndex(1);
        RzGroupBox_Pl->setOwner(BomOwner::stagedFor(QStringLiteral("-1")));
        setValue();
        // Quick add discards any bill left staged under its owner, then shows the empty bill.
        discardStagedBom(RzGroupBox_Pl->owner());
        RzGroupBox_Pl->refresh();
        break;
    case GoodsEditMode::Modify:
        // Modify fills every field from the stored row and shows the bill when the goods is made
        // of parts.
        loadRow(context.goodsSn);
        break;
    }
    setVisibleByParameters();

    // Copying another goods happens only in Add opened from the catalogue with a positive id.
    // Class, names, lists, minimum stock, the two preset prices, origin and note are copied, and a
    // fresh number is drawn from the class's cid, so the copy never takes the original's number.
    if (m_mode == GoodsEditMode::Add && context.pasteId > 0 && context.docContext == u"spxxgl") {
        const auto rows = selectRecords(
            QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where "
                           "a.gc_sn=b.gc_sn and a.id=?"),
            {context.pasteId});
        if (!rows.isEmpty()) {
            const QSqlRecord& r = rows.first();
            auto text = [&](const char* f) { return variantText(r.value(QString::fromUtf8(f))); };
            m_classSn = text("gc_sn");
            m_classCid = r.value(QStringLiteral("gc_cid")).toInt();
            gc_name->setText(text("gc_name"));
            g_sn->setText(newGoodsSn(QString::number(m_classCid)));
            g_name->setText(text("g_name"));
            gg_name->setText(text("gg_name"));
            selectText(*ComDw, text("dw_name"));
            selectText(*comColor, text("color_name"));
            selectText(*comHjxx, text("hj_name"));
            g_zdkc->setValue(r.value(QStringLiteral("g_zdkc")).toInt());
            g_jj->setValue(r.value(QStringLiteral("g_jj")).toDouble());
            g_sj->setValue(r.value(QStringLiteral("g_sj")).toDouble());
            g_sccs->setText(text("g_sccs"));
            g_bz->setText(text("g_bz"));
            const GoodsClass c = goodsClassBySn(m_classSn);
            DBTreeView->selectKey(c.key);
        }
    }
    g_name->setFocus();
    fitWindow();
    return true;
}

void GoodsEditor::loadRow(const QString& sn) {
    qint64 id = 0;
    // When no row is found, the default GoodsInput fills the fields and the id stays 0.
    const auto loaded = ::loadGoods(sn, &id);
    m_goodsId = id;
    m_oldSn = sn;
    m_pendingPhoto = false;
    m_photoSn.clear();
    const GoodsInput g = loaded.value_or(GoodsInput{});
    m_classSn = g.classSn;
    m_classCid = g.classCid;
    gc_name->setText(g.className);
    g_sn->setText(g.sn);
    g_name->setText(g.name);
    gg_name->setText(g.model);
    // Only Modify reaches loadRow, and in that mode the barcode, level price, commission and
    // picture widgets exist.
    g_sptm->setText(g.barcode);
    g_zdkc->setValue(g.minStock);
    g_sccs->setText(g.origin);
    g_bz->setText(g.note);
    selectText(*ComDw, g.unit);
    // Colour and shelf are set as edit text, with no entry selected, instead of being looked up in
    // the lists.
    comColor->setCurrentIndex(-1);
    comColor->setEditText(g.colour);
    comHjxx->setCurrentIndex(-1);
    comHjxx->setEditText(g.shelf);
    g_jj->setValue(g.purchasePrice);
    g_sj->setValue(g.salesPrice);
    for (int i = 0; i < 5; ++i)
        g_sjN[i]->setValue(g.levelPrices[size_t(i)]);
    chkTssp->setChecked(g.madeOfParts);
    chkZp->setChecked(g.gift);
    // The mode is clamped to the four list entries, so a stored 7 shows as 3.
    comTcbl->setCurrentIndex(qBound(0, g.commissionMode, 3));
    // comTcblChange resets the amount to "0.00", so the stored commission is written after it.
    comTcblChange();
    if (g.commissionMode != 0)
        tTcbl->setText(QString::number(g.commission));
    tpic->clear();
    showPreview(hasPicture(g.sn) ? picturePath(g.sn) : QString());
    // From here on the bill belongs to the trimmed goods number itself.
    RzGroupBox_Pl->setOwner(BomOwner::goods(g.sn.trimmed()));
    RzGroupBox_Pl->setVisible(g.madeOfParts);
}

void GoodsEditor::setValue() {
    // Resets for a new item. Colour is always cleared and shelf only in Add, while the unit is
    // never cleared and carries over to the next item.
    m_pendingPhoto = false;
    for (QLineEdit* e : {g_sn, g_name, gg_name, g_sccs, g_bz, g_sptm, tpic})
        if (e)
            e->clear();
    comColor->setCurrentIndex(-1);
    comColor->setEditText({});
    if (m_mode == GoodsEditMode::Add) {
        comHjxx->setCurrentIndex(-1);
        comHjxx->setEditText({});
    }
    RzGroupBox_Pl->reset();
    // m_coupling stays true while the boxes are zeroed, so their valueChanged signals do not run
    // couple and rewrite the other boxes.
    m_coupling = true;
    g_zdkc->setValue(0);
    for (NumberEdit* box :
         {g_jj, g_sj, g_kc, g_pjjj, tcbze, g_sjN[0], g_sjN[1], g_sjN[2], g_sjN[3], g_sjN[4]})
        if (box)
            box->setValue(0);
    m_coupling = false;
    if (comCk && comCk->count() > 0) {
        // The default warehouse is picked by name, falling back to the first warehouse when that
        // name is not listed.
        const int i = comCk->findText(defaultWarehouseName());
        comCk->setCurrentIndex(i >= 0 ? i : 0);
    }
    if (comTcbl) {
        comTcbl->setCurrentIndex(0);
        comTcblChange();
    }
    chkTssp->setChecked(false);
    RzGroupBox_Pl->setVisible(false);
    showPreview({});
    setVisibleByParameters();
    RzGroupBox_Pl->refresh();
}

void GoodsEditor::setVisibleByParameters() {
    // Colour, shelf and origin are shown when their parameter is empty. The level prices follow
    // toBool's default instead.
    const bool colour = toBool(paraColour, WhenEmpty::On);
    for (QWidget* w : {static_cast<QWidget*>(lColor), static_cast<QWidget*>(comColor),
                       static_cast<QWidget*>(btnColor)})
        if (w)
            w->setVisible(colour);
    const bool shelf = toBool(paraShelf, WhenEmpty::On);
    for (QWidget* w : {static_cast<QWidget*>(lHuojia), static_cast<QWidget*>(comHjxx),
                       static_cast<QWidget*>(btnGgxh)})
        if (w)
            w->setVisible(shelf);
    const bool origin = toBool(paraOrigin, WhenEmpty::On);
    lChandi->setVisible(origin);
    g_sccs->setVisible(origin);
    const bool levels = toBool(paraPriceLevels);
    for (int i = 0; i < 5; ++i)
        if (g_sjN[i]) {
            lgsj[i]->setVisible(levels);
            g_sjN[i]->setVisible(levels);
        }
}

void GoodsEditor::btnClassClick() {
    if (DBTreeView->classModel()->rowCount() == 0) {
        appPrompt().inform(QStringLiteral("请添加商品类别！"));
        return;
    }
    m_pages->setCurrentWidget(RzPanel_Class);
    DBTreeView->setFocus();
}

bool GoodsEditor::eventFilter(QObject* watched, QEvent* event) {
    // A click in 所属类别 opens the class panel.
    if (watched == gc_name && event->type() == QEvent::MouseButtonRelease)
        runCommand([this] { btnClassClick(); });
    // The event is passed on, not consumed.
    return QWidget::eventFilter(watched, event);
}

void GoodsEditor::btnQuitClick() {
    m_pages->setCurrentWidget(m_form);
}

void GoodsEditor::chooseClass(const GoodsClass& c) {
    // An empty class or the root is ignored, and the form keeps its current class.
    if (c.key == 0 || c.isRoot())
        return;
    gc_name->setText(c.name);
    m_classSn = c.sn;
    m_classCid = c.cid;
    // Only a new goods gets a number drawn from the class's cid, and only while serial numbering
    // is on (on when the parameter is empty). A modified goods keeps its number.
    if (m_mode != GoodsEditMode::Modify && toBool(paraGoodsSnSerial, WhenEmpty::On))
        g_sn->setText(newGoodsSn(QString::number(c.cid)));
    m_pages->setCurrentWidget(m_form);
}

void GoodsEditor::forgetMissingClass() {
    // Nothing happens when no class is held or the held class still exists.
    if (m_classSn.isEmpty() || goodsClassBySn(m_classSn).key != 0)
        return;
    // Deleted in the class panel or by another operator: the goods need another class.
    gc_name->clear();
    m_classSn.clear();
    m_classCid = 0;
}

void GoodsEditor::setGoodsSN() {
    chooseClass(DBTreeView->currentClass());
}

void GoodsEditor::setTreeButton() {
    const GoodsClass c = DBTreeView->currentClass();
    // Every action is enabled first and then narrowed: the root can only get new children, and the
    // default class cannot be deleted.
    for (QAction* a : {btnAdd, btnDel, btnRename, btnUpLevel, btnDownLevel, btnMove})
        if (a)
            a->setEnabled(true);
    if (c.isRoot())
        for (QAction* a : {btnDel, btnRename, btnUpLevel, btnDownLevel, btnMove})
            if (a)
                a->setEnabled(false);
    if (c.isDefault())
        btnDel->setEnabled(false);
}

void GoodsEditor::moveClassUp() {
    const GoodsClass c = DBTreeView->currentClass();
    const GoodsClass parentClass = goodsClassByKey(c.parent);
    // The class moves below its grandparent, one level up. For root > A > B, B moves below the
    // root, while A, whose parent is the root, stays. A missing parent also leaves the class in
    // place.
    if (c.isRoot() || parentClass.key == 0 || parentClass.isRoot())
        return;
    if (moveGoodsClass(c.key, parentClass.parent, ClassMoveMode::Below, appPrompt())) {
        DBTreeView->refresh();
        DBTreeView->selectKey(c.key);
    }
}

void GoodsEditor::moveClassDown() {
    const GoodsClass c = DBTreeView->currentClass();
    if (c.isRoot() || c.key == 0)
        return;
    const QModelIndex i = DBTreeView->currentIndex();
    const QModelIndex parent = i.parent();
    const int rows = DBTreeView->classModel()->rowCount(parent);
    // With three siblings, rows 0 and 1 take the next row and row 2 takes the previous one. An
    // only child gets -1, and nothing moves.
    const int siblingRow = i.row() + 1 < rows ? i.row() + 1 : i.row() - 1;
    if (siblingRow < 0 || siblingRow == i.row())
        return;
    const GoodsClass sibling =
        DBTreeView->classModel()->classAt(DBTreeView->classModel()->index(siblingRow, 0, parent));
    // The class goes below that sibling, one level down.
    if (moveGoodsClass(c.key, sibling.key, ClassMoveMode::Below, appPrompt())) {
        DBTreeView->refresh();
        DBTreeView->selectKey(c.key);
    }
}

void GoodsEditor::g_nameChange() {
    // textEdited fires only on typing, so loading or copying a name never renumbers. In Add and
    // quick add the number becomes the name's pinyin initials while the parameter is on (on when
    // empty). This overwrites any serial number drawn by chooseClass.
    if (m_mode == GoodsEditMode::Modify || !toBool(paraGoodsSnPinyin, WhenEmpty::On))
        return;
    g_sn->setText(pinyinInitials(g_name->text().trimmed()));
}

void GoodsEditor::couple(bool fromTotal) {
    // The guard stops the recursion: setting the other box emits valueChanged, which calls back
    // here.
    if (m_coupling || !g_kc)
        return;
    m_coupling = true;
    if (fromTotal) {
        // When averageOf gives no value, the average is left as it was.
        if (const auto average = averageOf(tcbze->value(), g_kc->value()))
            g_pjjj->setValue(*average);
    } else {
        tcbze->setValue(costTotalOf(g_pjjj->value(), g_kc->value()));
    }
    m_coupling = false;
}

// Entry 1 is an amount per item in 元, entries 2 and 3 are a percentage, and entry 0 or anything
// else disables the amount.
void GoodsEditor::comTcblChange() {
    if (!comTcbl)
        return;
    // Every mode change resets the amount, so no amount carries across modes.
    tTcbl->setText(QStringLiteral("0.00"));
    switch (comTcbl->currentIndex()) {
    case 1:
        tTcbl->setEnabled(true);
        lTcbl->setText(QStringLiteral("元"));
        lTcbl->setVisible(true);
        lTctxt->setText(QStringLiteral("每件提成："));
        break;
    case 2:
    case 3:
        tTcbl->setEnabled(true);
        lTcbl->setText(QStringLiteral("%"));
        lTcbl->setVisible(true);
        lTctxt->setText(QStringLiteral("提成比例："));
        break;
    default:
        tTcbl->setEnabled(false);
        lTcbl->setVisible(false);
        lTctxt->setText(QStringLiteral("提成金额："));
        break;
    }
}

namespace {

// The code list windows, created on first use and kept.
TF_CodeList* codeListWindow(CodeListKind kind, QWidget* parent) {
    switch (kind) {
    case CodeListKind::Colour:
        return &windowOnce(F_Color, parent);
    case CodeListKind::Unit:
        return &windowOnce(F_Dwgl, parent);
    case CodeListKind::Shelf:
        return &windowOnce(F_HJxx, parent);
    case CodeListKind::Department:
        break;
    }
    return nullptr;
}

} // namespace

void GoodsEditor::openCodeList(CodeListKind kind, QComboBox& list) {
    // The list is cleared before the window opens, so a cancelled pick leaves it empty.
    list.setCurrentIndex(-1);
    list.setEditText({});
    TF_CodeList* codeList = codeListWindow(kind, window());
    if (!codeList)
        return;
    // The caller tag is set only for this modal run and reset afterwards.
    codeList->setCaller(callerTag());
    codeList->exec();
    const bool picked = codeList->pickMade();
    const QString name = codeList->pickedName();
    codeList->setCaller({});
    if (picked)
        refillCodeListCombo(list, kind, callerTag(), name);
}

void GoodsEditor::listChosen(QComboBox& list, const QString& newItem, CodeListKind kind) {
    if (list.currentText() == newItem)
        openCodeList(kind, list);
}

GoodsInput GoodsEditor::input() const {
    GoodsInput in;
    in.className = gc_name->text();
    in.classSn = m_classSn;
    in.classCid = m_classCid;
    in.sn = g_sn->text();
    in.name = g_name->text();
    in.model = gg_name->text();
    in.unit = ComDw->currentText();
    in.colour = comColor->currentText();
    in.shelf = comHjxx->currentText();
    in.origin = g_sccs->text();
    in.note = g_bz->text();
    if (g_sptm)
        in.barcode = g_sptm->text();
    in.minStock = g_zdkc->value();
    in.purchasePrice = g_jj->value();
    in.salesPrice = g_sj->value();
    for (int i = 0; i < 5; ++i)
        if (g_sjN[i])
            in.levelPrices[size_t(i)] = g_sjN[i]->value();
    // The warehouse key comes from the combo's hidden key and is set only in Add, where comCk
    // exists.
    if (comCk && comCk->currentIndex() >= 0)
        in.warehouseSn = getComboKey(*comCk, comCk->currentIndex());
    if (g_kc) {
        // The opening quantity counts only when its box is shown or in quick add. In Add opened
        // from a document the box is hidden, so the quantity is 0.
        in.openingQty = g_kc->isVisible() || m_mode == GoodsEditMode::QuickAdd ? g_kc->value() : 0;
        in.averagePrice = g_pjjj->value();
        in.costTotal = tcbze->value();
    }
    if (comTcbl) {
        in.commissionMode = comTcbl->currentIndex();
        in.commission = tTcbl->text().toDouble();
    }
    in.gift = chkZp->isChecked();
    in.madeOfParts = chkTssp->isChecked();
    // Without the alert box (quick add) no name check is asked for.
    in.nameCheck = chkAlert && chkAlert->isChecked();
    if (tpic)
        in.pictureFile = tpic->text();
    in.pendingPhoto = m_pendingPhoto;
    in.photoTakenAs = m_photoSn;
    return in;
}

QString GoodsEditor::save() {
    const GoodsInput in = input();
    if (m_mode == GoodsEditMode::Modify) {
        // After a refusal, a class that was deleted in the meantime is cleared so that the
        // operator has to pick another.
        if (!modifyGoods(m_goodsId, m_oldSn, in, appPrompt())) {
            forgetMissingClass();
            return {};
        }
        // The picture is stored under the possibly changed, trimmed number.
        storeGoodsPicture(in, in.sn.trimmed());
        return in.sn.trimmed();
    }
    const auto sn = createGoods(in, m_mode, RzGroupBox_Pl->owner(), appPrompt());
    if (!sn) {
        forgetMissingClass();
        return {};
    }
    storeGoodsPicture(in, *sn);
    if (m_mode == GoodsEditMode::Add && !m_context.fromDocument()) {
        // Ready for the next item of the same class.
        setValue();
        // setGoodsSN reapplies the class still selected in the tree, which also draws a new number
        // while serial numbering is on.
        setGoodsSN();
    }
    return *sn;
}

void GoodsEditor::close() {
    // The form page is shown again and the bill cleared, so the next showing starts on the form.
    m_pages->setCurrentWidget(m_form);
    RzGroupBox_Pl->reset();
}

void GoodsEditor::fitWindow() {
    // The bill group stands beside the fields: the window widens by the group's width when
    // it shows and narrows again when it goes; its height is the fields'. After the pending
    // layout pass, so that the sizes are those of the fields shown.
    QTimer::singleShot(
        0, this, commandSlot([this] {
            // Nothing is done when the editor is not inside a separate window or that window is
            // hidden.
            QWidget* w = window();
            if (w == this || !w->isVisible())
                return;
            const QMargins frame = windowFrameMargins(w);
            // Without a screen, a fixed size serves as the room.
            const QSize room = w->screen() ? w->screen()->availableGeometry().size().shrunkBy(frame)
                                           : QSize(1358, 734);
            const QSize least = w->minimumSizeHint();
            const QPoint centre = w->geometry().center();
            QSize size = w->size();
            if (RzGroupBox_Pl->isVisible()) {
                // The width grows only once per showing of the bill. For example, with kBillWidth
                // 400, a window 760 wide with room 1000 widens to 1000 and keeps m_billWidth at
                // 240. Hiding the bill later takes back exactly those 240, returning the window to
                // 760.
                if (m_billWidth == 0) {
                    const int wide = qMin(room.width(), size.width() + kBillWidth);
                    m_billWidth = qMax(0, wide - size.width());
                    size.setWidth(wide);
                }
                // The height is the largest of the current height, the minimum hint and
                // kBillHeight, capped at the room.
                size.setHeight(
                    qMin(room.height(), std::max({size.height(), least.height(), kBillHeight})));
            } else {
                // Never narrower than the minimum hint. The height drops back to the minimum hint.
                size.setWidth(qMax(least.width(), size.width() - m_billWidth));
                m_billWidth = 0;
                size.setHeight(least.height());
            }
            // It grows or shrinks about its middle and stays inside the screen.
            QRect placed(QPoint(), size);
            placed.moveCenter(centre);
            w->setGeometry(placed);
            fitOnScreen(w);
        }));
}

bool GoodsEditor::panelOpen() const {
    // GoodsEditDialog routes F5 and Esc by this: either the class page or the bill's panel counts
    // as open.
    return m_pages->currentWidget() == RzPanel_Class || RzGroupBox_Pl->isPanelOpen();
}

void GoodsEditor::f5() {
    if (m_pages->currentWidget() == RzPanel_Class)
        setGoodsSN();
    else if (RzGroupBox_Pl->isPanelOpen())
        RzGroupBox_Pl->btnOK2Click();
}

bool GoodsEditor::escape() {
    if (m_pages->currentWidget() == RzPanel_Class) {
        btnQuitClick();
        return true;
    }
    if (RzGroupBox_Pl->isPanelOpen()) {
        RzGroupBox_Pl->btnGExitClick();
        return true;
    }
    return false;
}

// ---- Picture ----------------------------------------------------------------------------

TF_Spxxgl_Pic& GoodsEditor::photoWindow() {
    // The photo window is created once for each editor and kept in m_photo.
    return windowOnce(m_photo, window());
}

void GoodsEditor::showPreview(const QString& path) {
    // An empty path shows an empty image.
    if (Image_Pic)
        showPicture(*Image_Pic, path.isEmpty() ? QImage() : QImage(path));
}

void GoodsEditor::btnUploadClick() {
    // The photo window needs a goods number. In quick add it is typed, and elsewhere it comes from
    // choosing a class.
    const QString sn = g_sn->text().trimmed();
    if (sn.isEmpty()) {
        appPrompt().inform(m_mode == GoodsEditMode::QuickAdd ? QStringLiteral("请输入商品编号！")
                                                             : QStringLiteral("请选择商品类别！"));
        return;
    }
    TF_Spxxgl_Pic& photo = photoWindow();
    photo.setTarget(sn, false);
    photo.exec();
    showPreview(photo.picturePathResult());
    notePhoto(photo, sn);
}

void GoodsEditor::notePhoto(const TF_Spxxgl_Pic& photo, const QString& sn) {
    // Only Modify records the number the photo was saved under, and input passes it on as
    // photoTakenAs.
    if (m_mode == GoodsEditMode::Modify && photo.photoSaved())
        m_photoSn = sn;
}

void GoodsEditor::takePhoto() {
    // In Add the goods row does not exist yet, so the photo is taken as pending. m_pendingPhoto is
    // set only when a path came back.
    const bool pending = m_mode == GoodsEditMode::Add;
    const QString sn = g_sn->text().trimmed();
    TF_Spxxgl_Pic& photo = photoWindow();
    photo.setTarget(sn, pending);
    photo.exec();
    const QString path = photo.picturePathResult();
    showPreview(path);
    m_pendingPhoto = pending && !path.isEmpty();
    notePhoto(photo, sn);
}

void GoodsEditor::browsePicture() {
    const QString file = QFileDialog::getOpenFileName(
        window(), {}, {}, QStringLiteral("(*.bmp;*.jpg;*.png) (*.bmp *.jpg *.png)"));
    if (file.isEmpty())
        return;
    tpic->setText(file);
    showPreview(file);
    // A browsed file replaces a pending photo as the picture's source.
    m_pendingPhoto = false;
}

void GoodsEditor::clearPicture() {
    // In Add the file removed is the pending photo, if there is one. After browsing, pending is
    // false, so no file is removed and only the preview and path are cleared. In Modify the stored
    // picture of the shown number is the target.
    const QString path = m_mode == GoodsEditMode::Add
                             ? (m_pendingPhoto ? pendingPhotoPath() : QString())
                             : picturePath(g_sn->text().trimmed());
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        if (!appPrompt().ask(QStringLiteral("您确定要删除当前会员的照片吗？")))
            return;
        QFile::remove(path);
        m_pendingPhoto = false;
    } else if (m_mode == GoodsEditMode::Modify) {
        return;
    }
    showPreview({});
    tpic->clear();
}
