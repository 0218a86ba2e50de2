/*
 * A dialog for editing a report template: a toolbar, a design canvas, a preview tab filled with
 * sample data, a property form that changes with the selection, and a field list whose entries are
 * double-clicked into objects. Every edit goes through applyChange, which copies the whole
 * template before and after and pushes a SnapshotCommand onto a QUndoStack. Consecutive edits of
 * one property on one selection fold into a single undo step. Canvas drags are recorded the same
 * way through editStarted and editFinished. loadProperties fills the form with m_loading set, so
 * the widgets' change signals do not come back as edits. The undo stack's clean state tells
 * whether the template differs from the saved file.
 */
#include "platform/widgets/report/ReportDesigner.h"

#include "platform/Prompt.h"
#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportPreview.h"
#include "platform/widgets/report/ReportXml.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Keys under which consecutive edits of one property merge into one undo step.
enum Key {
    // The numbering starts at 1 because these values are used as QUndoCommand ids, and -1 is Qt's
    // id for a command that never merges.
    KeyName = 1,
    KeyX,
    KeyY,
    KeyW,
    KeyH,
    KeyText,
    KeyFont,
    KeyFontSize,
    KeyBold,
    KeyItalic,
    KeyUnderline,
    KeyHAlign,
    KeyVAlign,
    KeyWrap,
    KeyFormat,
    KeyBorders,
    KeyLineWidth,
    KeyBarcode,
    KeyShowText,
    KeyKeepAspect,
    KeyBandHeight,
    KeyDataset,
    KeyCondition,
    KeyColumns,
    KeyColumnWidth,
    KeyPaper,
    KeyPaperW,
    KeyPaperH,
    KeyOrientation,
    KeyMargin,
};

// Without keyboard tracking, valueChanged fires when editing is finished rather than on each typed
// digit, so typing 12.5 is one edit instead of three. The range is symmetric, so positions may go
// negative.
QDoubleSpinBox* mmBox(QWidget* parent, double max = 2000) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(-max, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

// Heights are in millimetres and are used by addBand for a newly added band.
double defaultBandHeight(BandKind kind) {
    switch (kind) {
    case BandKind::Title:
        return 20;
    case BandKind::MasterData:
        return 7;
    case BandKind::Summary:
        return 10;
    default:
        return 8;
    }
}

} // namespace

// An undo step holding the whole template before and after the change, together with the canvas
// selection at each point, so undo restores what was selected as well as the content.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(ReportDesigner* designer, ReportTemplate before, ReportTemplate after,
                    DesignerCanvas::Selection selBefore, DesignerCanvas::Selection selAfter,
                    const QString& text, int key)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)),
          m_after(std::move(after)), m_selBefore(selBefore), m_selAfter(selAfter), m_key(key) {}

    void redo() override {
        // QUndoStack::push calls redo at once, but the change has already been made to m_t. Only
        // redo calls after an undo restore the after-state.
        if (m_first) { // the change is in place already
            m_first = false;
            return;
        }
        m_designer->restore(m_after, m_selAfter);
    }
    void undo() override { m_designer->restore(m_before, m_selBefore); }
    int id() const override { return m_key; }
    // QUndoStack calls this only for commands with the same id other than -1. Merging also
    // requires the new command to start from the selection this one ended with, so edits of one
    // property on two objects stay two steps. The merged step keeps the first before-state and
    // takes the newest after-state.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* o = static_cast<const SnapshotCommand*>(other);
        if (o->m_key != m_key || !(o->m_selBefore == m_selAfter))
            return false;
        m_after = o->m_after;
        m_selAfter = o->m_selAfter;
        return true;
    }

private:
    ReportDesigner* m_designer;
    ReportTemplate m_before, m_after;
    DesignerCanvas::Selection m_selBefore, m_selAfter;
    int m_key;
    bool m_first = true;
};

ReportDesigner::ReportDesigner(const QString& path, const ReportDesignContext& context,
                               QWidget* parent)
    : QDialog(parent), m_path(path), m_context(context) {
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // A file that cannot be read leaves m_loadError set and an empty template; openReportDesigner
    // checks this before showing the dialog.
    if (QFileInfo::exists(path)) {
        if (!readReportTemplate(path, m_t, m_loadError))
            m_t = ReportTemplate::empty();
    } else {
        // A new template marks the title and gets its master data band bound to the first dataset
        // the caller offers.
        m_new = true;
        m_t = ReportTemplate::empty();
        if (!m_context.datasets.isEmpty())
            m_t.band(BandKind::MasterData)->dataset = m_context.datasets.first().name;
    }

    m_undo = new QUndoStack(this);
    m_undo->setUndoLimit(100);
    m_previewTimer = new QTimer(this);
    // A single-shot 300 ms timer, restarted by every templateChanged, rebuilds the preview once
    // after a burst of edits instead of after each one.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(300);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar(layout);

    m_canvas = new DesignerCanvas(this);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    scroll->setBackgroundRole(QPalette::Mid);
    m_preview = new ReportPreviewWidget(this);
    // Output is turned off on the embedded preview, which only shows the sample rendering.
    m_preview->setOutputEnabled(false);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(scroll, QStringLiteral("设计"));
    m_tabs->addTab(m_preview, QStringLiteral("预览（示例数据）"));

    auto* side = new QSplitter(Qt::Vertical, this);
    auto* props = new QWidget(side);
    auto* propsLayout = new QVBoxLayout(props);
    propsLayout->setContentsMargins(4, 4, 4, 4);
    m_selectionLabel = new QLabel(props);
    m_selectionLabel->setStyleSheet(QStringLiteral("font-weight:bold"));
    propsLayout->addWidget(m_selectionLabel);
    auto* propsScroll = new QScrollArea(props);
    propsScroll->setWidgetResizable(true);
    propsScroll->setWidget(buildPropertyPanel());
    propsLayout->addWidget(propsScroll);
    side->addWidget(props);
    side->addWidget(buildFieldList());
    side->setStretchFactor(0, 3);
    side->setStretchFactor(1, 2);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tabs);
    split->addWidget(side);
    split->setStretchFactor(0, 1);
    split->setSizes({860, 380});
    layout->addWidget(split, 1);

    connect(m_canvas, &DesignerCanvas::selectionChanged, this, &ReportDesigner::loadProperties);
    connect(m_canvas, &DesignerCanvas::editStarted, this, [this] { m_beforeDrag = m_t; });
    connect(m_canvas, &DesignerCanvas::editFinished, this, [this](const QString& what) {
        // A drag that ended where it started pushes nothing. The id -1 keeps drag steps from
        // merging, and both selections are read after the drag because a move into another band
        // changes the selection.
        if (m_t == m_beforeDrag)
            return;
        m_undo->push(new SnapshotCommand(this, m_beforeDrag, m_t, m_canvas->selection(),
                                         m_canvas->selection(), what, -1));
        templateChanged();
    });
    connect(m_canvas, &DesignerCanvas::deleteRequested, this, &ReportDesigner::deleteSelection);
    connect(m_undo, &QUndoStack::cleanChanged, this, &ReportDesigner::updateTitle);
    connect(m_previewTimer, &QTimer::timeout, this, &ReportDesigner::showPreview);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The preview is built when its tab is shown, because templateChanged schedules rebuilds
        // only while that tab is current.
        if (index == 1)
            showPreview();
    });

    // setTemplate does not emit selectionChanged for the initial empty selection, so the form is
    // filled explicitly afterwards.
    m_canvas->setTemplate(&m_t);
    loadProperties();
    updateTitle();
    resize(1240, 820);
}

ReportDesigner::~ReportDesigner() {
    // The children outlive this part of the object; their last signals must not reach it.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void ReportDesigner::buildToolBar(QVBoxLayout* layout) {
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    // Wrapped in a lambda because save returns a result that the toolbar does not use.
    QAction* saveAction = bar->addAction(QStringLiteral("保存(&S)"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    saveAction->setObjectName(QStringLiteral("actSave"));
    QAction* undo = bar->addAction(QStringLiteral("撤销"), this, &ReportDesigner::undo);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = bar->addAction(QStringLiteral("重做"), this, &ReportDesigner::redo);
    redo->setShortcut(QKeySequence::Redo);
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    undo->setEnabled(false);
    redo->setEnabled(false);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" 插入："), bar));
    for (ObjectKind kind : {ObjectKind::Text, ObjectKind::Line, ObjectKind::Frame,
                            ObjectKind::Picture, ObjectKind::Barcode})
        bar->addAction(objectKindCaption(kind), this, [this, kind] { addObject(kind); });
    bar->addSeparator();
    auto* bandMenu = new QMenu(this);
    for (BandKind kind : allBandKinds())
        bandMenu->addAction(bandKindCaption(kind), this, [this, kind] { addBand(kind); });
    // Each band kind is offered only while the template has no band of that kind. An action's
    // position in the menu is its index in allBandKinds, because the actions were added in that
    // order.
    connect(bandMenu, &QMenu::aboutToShow, this, [this, bandMenu] {
        for (QAction* a : bandMenu->actions())
            a->setEnabled(!m_t.band(allBandKinds().at(bandMenu->actions().indexOf(a))));
    });
    m_addBand = bar->addAction(QStringLiteral("添加带区"));
    m_addBand->setMenu(bandMenu);
    // Instant popup makes a click on the button open the band menu directly.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_addBand)))
        button->setPopupMode(QToolButton::InstantPopup);
    QAction* del = bar->addAction(QStringLiteral("删除"), this, &ReportDesigner::deleteSelection);
    del->setShortcut(QKeySequence::Delete);
    // With widget context, Delete in the property fields edits text instead of deleting the
    // object. On the canvas, the key reaches deleteSelection through deleteRequested.
    del->setShortcutContext(Qt::WidgetShortcut);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" 显示比例："), bar));
    auto* zoom = new QComboBox(bar);
    for (int z : {75, 100, 125, 150, 200})
        zoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    zoom->setCurrentIndex(1);
    bar->addWidget(zoom);
    connect(zoom, &QComboBox::currentIndexChanged, this,
            [this, zoom] { m_canvas->setZoom(zoom->currentData().toDouble()); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), this, &ReportDesigner::reject);
}

QWidget* ReportDesigner::buildPropertyPanel() {
    auto* panel = new QWidget(this);
    m_form = new QFormLayout(panel);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    // Page
    m_paper = new QComboBox(panel);
    // The item data keeps the paper name used by the page setup; only the Custom entry is shown
    // translated.
    for (const QString& p : paperNames())
        m_paper->addItem(p == QLatin1String("Custom") ? QStringLiteral("自定义") : p, p);
    m_paperW = mmBox(panel);
    m_paperH = mmBox(panel);
    m_orientation = new QComboBox(panel);
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    m_marginL = mmBox(panel, 200);
    m_marginT = mmBox(panel, 200);
    m_marginR = mmBox(panel, 200);
    m_marginB = mmBox(panel, 200);
    m_form->addRow(QStringLiteral("纸张："), m_paper);
    m_form->addRow(QStringLiteral("纸宽："), m_paperW);
    m_form->addRow(QStringLiteral("纸高："), m_paperH);
    m_form->addRow(QStringLiteral("方向："), m_orientation);
    m_form->addRow(QStringLiteral("左边距："), m_marginL);
    m_form->addRow(QStringLiteral("上边距："), m_marginT);
    m_form->addRow(QStringLiteral("右边距："), m_marginR);
    m_form->addRow(QStringLiteral("下边距："), m_marginB);
    // These row groups are what loadProperties shows for each kind of selection; the custom paper
    // size rows appear only for Custom paper.
    m_pageRows = {m_paper, m_orientation, m_marginL, m_marginT, m_marginR, m_marginB};
    m_customPaperRows = {m_paperW, m_paperH};

    // Band
    m_bandHeight = mmBox(panel);
    m_dataset = new QComboBox(panel);
    m_dataset->setEditable(true);
    for (const ReportDatasetFields& ds : m_context.datasets)
        m_dataset->addItem(ds.name);
    m_columns = new QSpinBox(panel);
    m_columns->setRange(1, 20);
    m_columnWidth = mmBox(panel);
    m_condition = new QLineEdit(panel);
    m_condition->setPlaceholderText(QStringLiteral("如 [frxDBDataset1.\"g_sn\"]"));
    m_form->addRow(QStringLiteral("带区高度："), m_bandHeight);
    m_form->addRow(QStringLiteral("数据集："), m_dataset);
    m_form->addRow(QStringLiteral("列数："), m_columns);
    m_form->addRow(QStringLiteral("列宽："), m_columnWidth);
    m_form->addRow(QStringLiteral("分组条件："), m_condition);
    m_bandRows = {m_bandHeight};
    m_masterRows = {m_dataset, m_columns, m_columnWidth};
    m_groupRows = {m_condition};

    // Object
    m_name = new QLineEdit(panel);
    m_x = mmBox(panel);
    m_y = mmBox(panel);
    m_w = mmBox(panel);
    m_h = mmBox(panel);
    m_text = new QPlainTextEdit(panel);
    m_text->setFixedHeight(70);
    m_font = new QFontComboBox(panel);
    m_fontSize = new QDoubleSpinBox(panel);
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" 磅"));
    m_fontSize->setKeyboardTracking(false);
    auto* styles = new QWidget(panel);
    auto* stylesLayout = new QHBoxLayout(styles);
    stylesLayout->setContentsMargins(0, 0, 0, 0);
    m_bold = new QCheckBox(QStringLiteral("粗体"), styles);
    m_italic = new QCheckBox(QStringLiteral("斜体"), styles);
    m_underline = new QCheckBox(QStringLiteral("下划线"), styles);
    stylesLayout->addWidget(m_bold);
    stylesLayout->addWidget(m_italic);
    stylesLayout->addWidget(m_underline);
    m_hAlign = new QComboBox(panel);
    m_hAlign->addItems(
        {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_vAlign = new QComboBox(panel);
    m_vAlign->addItems({QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), panel);
    m_format = new QComboBox(panel);
    m_format->setEditable(true);
    m_format->addItems({QString(), QStringLiteral("#,0.00;-#,0.00"),
                        QStringLiteral("￥,0.00;-￥,0.00"), QStringLiteral("0.00"),
                        QStringLiteral("#,0.####"), QStringLiteral("0")});
    auto* borders = new QWidget(panel);
    auto* bordersLayout = new QHBoxLayout(borders);
    bordersLayout->setContentsMargins(0, 0, 0, 0);
    m_borderL = new QCheckBox(QStringLiteral("左"), borders);
    m_borderT = new QCheckBox(QStringLiteral("上"), borders);
    m_borderR = new QCheckBox(QStringLiteral("右"), borders);
    m_borderB = new QCheckBox(QStringLiteral("下"), borders);
    for (QCheckBox* b : {m_borderL, m_borderT, m_borderR, m_borderB})
        bordersLayout->addWidget(b);
    m_lineWidth = new QDoubleSpinBox(panel);
    m_lineWidth->setRange(0.1, 20);
    m_lineWidth->setDecimals(1);
    m_lineWidth->setSingleStep(0.5);
    m_lineWidth->setSuffix(QStringLiteral(" 磅"));
    m_lineWidth->setKeyboardTracking(false);
    m_barcode = new QComboBox(panel);
    for (BarcodeKind kind : allBarcodeKinds())
        m_barcode->addItem(barcodeKindCaption(kind));
    m_showText = new QCheckBox(QStringLiteral("条码下显示文字"), panel);
    m_pictureButtons = new QWidget(panel);
    auto* pictureLayout = new QHBoxLayout(m_pictureButtons);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    auto* loadPicture = new QPushButton(QStringLiteral("载入图片..."), m_pictureButtons);
    auto* clearPicture = new QPushButton(QStringLiteral("清除图片"), m_pictureButtons);
    pictureLayout->addWidget(loadPicture);
    pictureLayout->addWidget(clearPicture);
    m_keepAspect = new QCheckBox(QStringLiteral("保持比例"), panel);

    m_form->addRow(QStringLiteral("名称："), m_name);
    m_form->addRow(QStringLiteral("左："), m_x);
    m_form->addRow(QStringLiteral("上："), m_y);
    m_form->addRow(QStringLiteral("宽："), m_w);
    m_form->addRow(QStringLiteral("高："), m_h);
    m_form->addRow(QStringLiteral("文本："), m_text);
    m_form->addRow(QStringLiteral("字体："), m_font);
    m_form->addRow(QStringLiteral("字号："), m_fontSize);
    m_form->addRow(QStringLiteral("字形："), styles);
    m_form->addRow(QStringLiteral("水平对齐："), m_hAlign);
    m_form->addRow(QStringLiteral("垂直对齐："), m_vAlign);
    m_form->addRow(QString(), m_wrap);
    m_form->addRow(QStringLiteral("显示格式："), m_format);
    m_form->addRow(QStringLiteral("边框："), borders);
    m_form->addRow(QStringLiteral("线宽："), m_lineWidth);
    m_form->addRow(QStringLiteral("条码类型："), m_barcode);
    m_form->addRow(QString(), m_showText);
    m_form->addRow(QStringLiteral("图片："), m_pictureButtons);
    m_form->addRow(QString(), m_keepAspect);
    m_objectRows = {m_name, m_x, m_y, m_w, m_h};
    // A widget may belong to several groups, such as the text box for text, barcodes and pictures.
    // loadProperties shows the union of the groups that apply.
    m_textRows = {m_text,   m_font, m_fontSize, styles,  m_hAlign,
                  m_vAlign, m_wrap, m_format,   borders, m_lineWidth};
    m_lineRows = {m_lineWidth};
    m_barcodeRows = {m_text, m_font, m_fontSize, m_barcode, m_showText};
    m_pictureRows = {m_text, m_pictureButtons, m_keepAspect};

    // Page edits
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this] {
        editPage(KeyPaper,
                 [this](ReportPageSetup& p) { p.setPaper(m_paper->currentData().toString()); });
    });
    connect(m_paperW, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // The paper is kept at least 10 mm wide, and the same minimum applies to its height below.
        editPage(KeyPaperW, [v](ReportPageSetup& p) { p.width = std::max(10.0, v); });
    });
    connect(m_paperH, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editPage(KeyPaperH, [v](ReportPageSetup& p) { p.height = std::max(10.0, v); });
    });
    connect(m_orientation, &QComboBox::currentIndexChanged, this, [this](int i) {
        editPage(KeyOrientation, [i](ReportPageSetup& p) {
            p.orientation = i == 0 ? PageOrientation::Portrait : PageOrientation::Landscape;
        });
    });
    // The four margins share one merge key, and page edits keep the empty selection, so changing
    // the left and then the top margin in a row folds into a single undo step.
    const auto margin = [this](QDoubleSpinBox* box, double ReportPageSetup::*field) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, field](double v) {
            editPage(KeyMargin, [field, v](ReportPageSetup& p) { p.*field = std::max(0.0, v); });
        });
    };
    margin(m_marginL, &ReportPageSetup::marginLeft);
    margin(m_marginT, &ReportPageSetup::marginTop);
    margin(m_marginR, &ReportPageSetup::marginRight);
    margin(m_marginB, &ReportPageSetup::marginBottom);

    // Band edits
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editBand(KeyBandHeight, [v](ReportBand& b) { b.height = std::max(0.0, v); });
    });
    connect(m_dataset, &QComboBox::currentTextChanged, this, [this](const QString& s) {
        editBand(KeyDataset, [s](ReportBand& b) { b.dataset = s.trimmed(); });
    });
    connect(m_columns, &QSpinBox::valueChanged, this,
            [this](int v) { editBand(KeyColumns, [v](ReportBand& b) { b.columns = v; }); });
    connect(m_columnWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editBand(KeyColumnWidth, [v](ReportBand& b) { b.columnWidth = std::max(0.0, v); });
    });
    // textEdited fires only for typing, not for setText from loadProperties.
    connect(m_condition, &QLineEdit::textEdited, this, [this](const QString& s) {
        editBand(KeyCondition, [s](ReportBand& b) { b.condition = s; });
    });

    // Object edits
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& s) {
        editObject(KeyName, [s](ReportObject& o) { o.name = s; });
    });
    // One handler serves all four geometry boxes and chooses the edge from its key. Width and
    // height never go below zero.
    const auto geometry = [this](QDoubleSpinBox* box, int key) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, key](double v) {
            editObject(key, [key, v](ReportObject& o) {
                if (key == KeyX)
                    o.rect.moveLeft(v);
                else if (key == KeyY)
                    o.rect.moveTop(v);
                else if (key == KeyW)
                    o.rect.setWidth(std::max(0.0, v));
                else
                    o.rect.setHeight(std::max(0.0, v));
            });
        });
    };
    geometry(m_x, KeyX);
    geometry(m_y, KeyY);
    geometry(m_w, KeyW);
    geometry(m_h, KeyH);
    // QPlainTextEdit emits textChanged for programmatic changes too, such as insertPlainText from
    // insertField, which is how inserted fields become edits. Changes made by loadProperties are
    // ignored through m_loading.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const QString s = m_text->toPlainText();
        editObject(KeyText, [s](ReportObject& o) { o.text = s; });
    });
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        editObject(KeyFont, [f](ReportObject& o) { o.font.family = f.family(); });
    });
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editObject(KeyFontSize, [v](ReportObject& o) { o.font.size = v; });
    });
    connect(m_bold, &QCheckBox::toggled, this,
            [this](bool on) { editObject(KeyBold, [on](ReportObject& o) { o.font.bold = on; }); });
    connect(m_italic, &QCheckBox::toggled, this, [this](bool on) {
        editObject(KeyItalic, [on](ReportObject& o) { o.font.italic = on; });
    });
    connect(m_underline, &QCheckBox::toggled, this, [this](bool on) {
        editObject(KeyUnderline, [on](ReportObject& o) { o.font.underline = on; });
    });
    connect(m_hAlign, &QComboBox::currentIndexChanged, this, [this](int i) {
        editObject(KeyHAlign, [i](ReportObject& o) { o.hAlign = static_cast<HAlign>(i); });
    });
    connect(m_vAlign, &QComboBox::currentIndexChanged, this, [this](int i) {
        editObject(KeyVAlign, [i](ReportObject& o) { o.vAlign = static_cast<VAlign>(i); });
    });
    connect(m_wrap, &QCheckBox::toggled, this,
            [this](bool on) { editObject(KeyWrap, [on](ReportObject& o) { o.wordWrap = on; }); });
    connect(m_format, &QComboBox::currentTextChanged, this, [this](const QString& s) {
        editObject(KeyFormat, [s](ReportObject& o) { o.format = s.trimmed(); });
    });
    const auto border = [this](QCheckBox* box, int side) {
        connect(box, &QCheckBox::toggled, this, [this, side](bool on) {
            editObject(KeyBorders, [side, on](ReportObject& o) {
                // Borders are a bit mask; each box sets or clears only its own side's bit.
                o.borders = on ? (o.borders | side) : (o.borders & ~side);
            });
        });
    };
    border(m_borderL, BorderLeft);
    border(m_borderT, BorderTop);
    border(m_borderR, BorderRight);
    border(m_borderB, BorderBottom);
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editObject(KeyLineWidth, [v](ReportObject& o) { o.lineWidth = v; });
    });
    connect(m_barcode, &QComboBox::currentIndexChanged, this, [this](int i) {
        // QList::value gives a default-constructed kind for an index out of range, such as -1 when
        // the combo has no current item.
        editObject(KeyBarcode, [i](ReportObject& o) { o.barcode = allBarcodeKinds().value(i); });
    });
    connect(m_showText, &QCheckBox::toggled, this, [this](bool on) {
        editObject(KeyShowText, [on](ReportObject& o) { o.showText = on; });
    });
    connect(m_keepAspect, &QCheckBox::toggled, this, [this](bool on) {
        editObject(KeyKeepAspect, [on](ReportObject& o) { o.keepAspect = on; });
    });
    connect(loadPicture, &QPushButton::clicked, this, &ReportDesigner::choosePicture);
    // Clearing a picture is its own undo step with no merge key. Objects that are not pictures
    // have no image bytes to clear, so the edit is dropped as a no-op.
    connect(clearPicture, &QPushButton::clicked, this, [this] {
        applyChange(
            [this](ReportTemplate& t) {
                const auto s = m_canvas->selection();
                if (s.band >= 0 && s.object >= 0)
                    t.bands[s.band].objects[s.object].image.clear();
            },
            QStringLiteral("清除图片"));
    });
    return panel;
}

QWidget* ReportDesigner::buildFieldList() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* title = new QLabel(QStringLiteral("可用的变量和字段（双击插入）："), box);
    m_fields = new QTreeWidget(box);
    m_fields->setObjectName(QStringLiteral("fieldList"));
    m_fields->setHeaderHidden(true);
    const auto add =
        [this](const QString& group, const QList<ReportField>& fields,
               const std::function<QString(const QString&)>& expression) -> QTreeWidgetItem* {
        // Each group node holds no expression; each child stores its expression as item data and
        // shows it as a tooltip.
        auto* top = new QTreeWidgetItem(m_fields, {group});
        for (const ReportField& f : fields) {
            const QString label =
                f.caption.isEmpty() ? f.name : QStringLiteral("%1  %2").arg(f.name, f.caption);
            auto* item = new QTreeWidgetItem(top, {label});
            item->setData(0, Qt::UserRole, expression(f.name));
            item->setToolTip(0, expression(f.name));
        }
        return top;
    };
    // System variables are written as [Name], for example [Page].
    add(QStringLiteral("系统变量"),
        {{QStringLiteral("Page"), QStringLiteral("页码"), true, {}},
         {QStringLiteral("TotalPages"), QStringLiteral("总页数"), true, {}},
         {QStringLiteral("Line"), QStringLiteral("行号"), true, {}},
         {QStringLiteral("Date"), QStringLiteral("打印日期"), false, {}},
         {QStringLiteral("Time"), QStringLiteral("打印时间"), false, {}}},
        [](const QString& n) { return QStringLiteral("[%1]").arg(n); });
    add(QStringLiteral("变量"), m_context.variables, [](const QString& n) {
        return QStringLiteral("[%1]").arg(n);
    })->setExpanded(true);
    for (const ReportDatasetFields& ds : m_context.datasets)
        add(QStringLiteral("数据集 %1").arg(ds.name), ds.fields, [ds](const QString& n) {
            // Dataset fields are written as [dataset."field"]; dataset frxDBDataset1 and field
            // g_sn give [frxDBDataset1."g_sn"].
            return QStringLiteral("[%1.\"%2\"]").arg(ds.name, n);
        })->setExpanded(true);
    auto* hint =
        new QLabel(QStringLiteral("合计写作 [SUM(数据集.\"字段\")]，行数 [COUNT(数据集)]。"), box);
    hint->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(m_fields, 1);
    layout->addWidget(hint);
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString expr = item->data(0, Qt::UserRole).toString();
        // Group nodes have no expression, so double-clicking them inserts nothing.
        if (!expr.isEmpty())
            insertField(expr);
    });
    return box;
}

void ReportDesigner::loadProperties() {
    // While this is set, every edit handler returns early, so setting the widgets below does not
    // push undo steps.
    m_loading = true;
    const auto sel = m_canvas->selection();
    const ReportBand* band = sel.band >= 0 ? &m_t.bands[sel.band] : nullptr;
    const ReportObject* obj = band && sel.object >= 0 ? &band->objects[sel.object] : nullptr;

    QSet<QWidget*> visible;
    const auto show = [&visible](const QList<QWidget*>& rows) {
        for (QWidget* w : rows)
            visible.insert(w);
    };
    if (obj) {
        m_selectionLabel->setText(
            QStringLiteral("%1（%2）")
                .arg(objectKindCaption(obj->kind), bandKindCaption(band->kind)));
        show(m_objectRows);
        if (obj->kind == ObjectKind::Text)
            show(m_textRows);
        else if (obj->kind == ObjectKind::Barcode)
            show(m_barcodeRows);
        else if (obj->kind == ObjectKind::Picture)
            show(m_pictureRows);
        else
            show(m_lineRows);
        m_name->setText(obj->name);
        m_x->setValue(obj->rect.x());
        m_y->setValue(obj->rect.y());
        m_w->setValue(obj->rect.width());
        m_h->setValue(obj->rect.height());
        // Text is rewritten only when it differs, because setPlainText would move the cursor of a
        // box the user may be typing in.
        if (m_text->toPlainText() != obj->text)
            m_text->setPlainText(obj->text);
        // The same text row is relabelled as barcode content or picture file, depending on the
        // object's kind.
        if (auto* label = qobject_cast<QLabel*>(m_form->labelForField(m_text)))
            label->setText(obj->kind == ObjectKind::Barcode   ? QStringLiteral("条码内容：")
                           : obj->kind == ObjectKind::Picture ? QStringLiteral("图片文件：")
                                                              : QStringLiteral("文本："));
        m_font->setCurrentFont(QFont(obj->font.family));
        m_fontSize->setValue(obj->font.size);
        m_bold->setChecked(obj->font.bold);
        m_italic->setChecked(obj->font.italic);
        m_underline->setChecked(obj->font.underline);
        m_hAlign->setCurrentIndex(static_cast<int>(obj->hAlign));
        m_vAlign->setCurrentIndex(static_cast<int>(obj->vAlign));
        m_wrap->setChecked(obj->wordWrap);
        m_format->setCurrentText(obj->format);
        m_borderL->setChecked(obj->borders & BorderLeft);
        m_borderT->setChecked(obj->borders & BorderTop);
        m_borderR->setChecked(obj->borders & BorderRight);
        m_borderB->setChecked(obj->borders & BorderBottom);
        m_lineWidth->setValue(obj->lineWidth);
        // A barcode kind not in the list gives index -1, which leaves the combo without a current
        // item.
        m_barcode->setCurrentIndex(static_cast<int>(allBarcodeKinds().indexOf(obj->barcode)));
        m_showText->setChecked(obj->showText);
        m_keepAspect->setChecked(obj->keepAspect);
    } else if (band) {
        m_selectionLabel->setText(QStringLiteral("带区：%1").arg(bandKindCaption(band->kind)));
        show(m_bandRows);
        if (band->kind == BandKind::MasterData)
            show(m_masterRows);
        if (band->kind == BandKind::GroupHeader)
            show(m_groupRows);
        m_bandHeight->setValue(band->height);
        m_dataset->setCurrentText(band->dataset);
        m_columns->setValue(band->columns);
        m_columnWidth->setValue(band->columnWidth);
        m_condition->setText(band->condition);
    } else {
        m_selectionLabel->setText(QStringLiteral("页面"));
        show(m_pageRows);
        if (m_t.page.paper == QLatin1String("Custom"))
            show(m_customPaperRows);
        // Paper names not in the combo fall back to its first entry.
        m_paper->setCurrentIndex(std::max(0, m_paper->findData(m_t.page.paper)));
        m_paperW->setValue(m_t.page.width);
        m_paperH->setValue(m_t.page.height);
        m_orientation->setCurrentIndex(m_t.page.orientation == PageOrientation::Portrait ? 0 : 1);
        m_marginL->setValue(m_t.page.marginLeft);
        m_marginT->setValue(m_t.page.marginTop);
        m_marginR->setValue(m_t.page.marginRight);
        m_marginB->setValue(m_t.page.marginBottom);
    }
    // Rows are shown only when their field widget was collected above. Rows whose field is not a
    // widget keep their current visibility.
    for (int row = 0; row < m_form->rowCount(); ++row) {
        QLayoutItem* field = m_form->itemAt(row, QFormLayout::FieldRole);
        if (field && field->widget())
            m_form->setRowVisible(row, visible.contains(field->widget()));
    }
    m_loading = false;
}

void ReportDesigner::applyChange(const std::function<void(ReportTemplate&)>& change,
                                 const QString& what, int mergeKey) {
    // The whole template is copied before the change. If the result equals the copy, nothing is
    // pushed, so signals that set a value already in place change neither the undo stack nor the
    // modified mark.
    const ReportTemplate before = m_t;
    const auto selection = m_canvas->selection();
    change(m_t);
    if (m_t == before)
        return;
    m_undo->push(
        new SnapshotCommand(this, before, m_t, selection, m_canvas->selection(), what, mergeKey));
    templateChanged();
}

void ReportDesigner::editObject(int key, const std::function<void(ReportObject&)>& change) {
    if (m_loading)
        return;
    const auto s = m_canvas->selection();
    if (s.band < 0 || s.object < 0)
        return;
    // The change is applied to the selection taken when the edit began, and it is recorded under
    // the property's merge key.
    applyChange([&](ReportTemplate& t) { change(t.bands[s.band].objects[s.object]); },
                QStringLiteral("修改属性"), key);
}

void ReportDesigner::editBand(int key, const std::function<void(ReportBand&)>& change) {
    if (m_loading)
        return;
    const auto s = m_canvas->selection();
    if (s.band < 0)
        return;
    applyChange([&](ReportTemplate& t) { change(t.bands[s.band]); }, QStringLiteral("修改带区"),
                key);
}

void ReportDesigner::editPage(int key, const std::function<void(ReportPageSetup&)>& change) {
    if (m_loading)
        return;
    applyChange([&](ReportTemplate& t) { change(t.page); }, QStringLiteral("页面设置"), key);
    if (key == KeyPaper)
        loadProperties(); // custom paper shows its size
}

void ReportDesigner::addObject(ObjectKind kind) {
    applyChange(
        [this, kind](ReportTemplate& t) {
            auto s = m_canvas->selection();
            // With nothing selected, a master data band is added and the new object goes into it.
            // The scan keeps the last master data band it finds.
            if (s.band < 0) {
                t.addBand(BandKind::MasterData);
                for (int i = 0; i < t.bands.size(); ++i)
                    if (t.bands[i].kind == BandKind::MasterData)
                        s.band = i;
            }
            ReportBand& band = t.bands[s.band];
            ReportObject o;
            o.kind = kind;
            if (kind == ObjectKind::Text || kind == ObjectKind::Barcode) {
                o.font.family = ReportTemplate::defaultFontFamily();
                o.font.size = 10;
            }
            switch (kind) {
            case ObjectKind::Text:
                o.rect = QRectF(0, 0, 40, 6);
                o.text = QStringLiteral("文本");
                break;
            case ObjectKind::Line:
                o.rect = QRectF(0, 0, 60, 0);
                break;
            case ObjectKind::Frame:
                o.rect = QRectF(0, 0, 40, 15);
                break;
            case ObjectKind::Picture:
                o.rect = QRectF(0, 0, 30, 20);
                break;
            case ObjectKind::Barcode:
                o.rect = QRectF(0, 0, 50, 15);
                o.text = QStringLiteral("12345678");
                break;
            }
            // Placed after the objects already there, so a new one does not hide them.
            double x = 0;
            // Only objects whose top is above the new object's bottom count, and x moves 2 mm past
            // the rightmost of them. Objects ending at 40 and 82 give x = 84. A 40 mm text then
            // needs 124 mm of printable width, otherwise it goes back to x = 0.
            for (const ReportObject& other : band.objects)
                if (other.rect.top() < o.rect.bottom())
                    x = std::max(x, other.rect.right() + 2);
            if (x + o.rect.width() > t.page.printableWidth())
                x = 0;
            o.rect.moveLeft(x);
            // The band grows to fit the new object but never shrinks.
            band.height = std::max(band.height, o.rect.bottom());
            band.objects.append(o);
            // The change runs on m_t itself, so the canvas is reset to it and the new object is
            // selected. applyChange reads that selection as the step's after-state.
            m_canvas->setTemplate(&m_t);
            m_canvas->setSelection({s.band, static_cast<int>(band.objects.size()) - 1});
        },
        QStringLiteral("插入%1").arg(objectKindCaption(kind)));
}

void ReportDesigner::addBand(BandKind kind) {
    // A kind already present adds nothing, which matches the disabled entries in the band menu.
    if (m_t.band(kind))
        return;
    applyChange(
        [this, kind](ReportTemplate& t) {
            ReportBand& b = t.addBand(kind);
            b.height = defaultBandHeight(kind);
            if (kind == BandKind::MasterData && !m_context.datasets.isEmpty())
                b.dataset = m_context.datasets.first().name;
            int index = 0;
            // addBand has just added a band of this kind, so the scan finds it; that index is then
            // selected.
            while (t.bands[index].kind != kind)
                ++index;
            m_canvas->setTemplate(&m_t);
            m_canvas->setSelection({index, -1});
        },
        QStringLiteral("添加带区"));
}

void ReportDesigner::deleteSelection() {
    const auto s = m_canvas->selection();
    if (s.band < 0)
        return;
    applyChange(
        [this, s](ReportTemplate& t) {
            if (s.object >= 0)
                t.bands[s.band].objects.removeAt(s.object);
            else
                t.bands.removeAt(s.band);
            m_canvas->setTemplate(&m_t);
            // Deleting an object selects its band; deleting a band selects the page.
            m_canvas->setSelection(s.object >= 0 ? DesignerCanvas::Selection{s.band, -1}
                                                 : DesignerCanvas::Selection{});
        },
        QStringLiteral("删除"));
}

void ReportDesigner::insertField(const QString& expression) {
    const auto s = m_canvas->selection();
    if (s.band >= 0 && s.object >= 0) {
        const ObjectKind kind = m_t.bands[s.band].objects[s.object].kind;
        if (kind == ObjectKind::Text) {
            // In a text object the expression goes in at the text box's cursor, and the box's
            // textChanged records the edit.
            m_text->insertPlainText(expression);
            return;
        }
        if (kind == ObjectKind::Barcode || kind == ObjectKind::Picture) {
            // Barcodes and pictures take the expression as their whole content, and the form is
            // reloaded to show it.
            editObject(KeyText, [expression](ReportObject& o) { o.text = expression; });
            loadProperties();
            return;
        }
    }
    // Otherwise a new text object is added and selected, and its text is set in a second step. The
    // id -1 keeps that step from merging with earlier edits.
    addObject(ObjectKind::Text);
    editObject(-1, [expression](ReportObject& o) { o.text = expression; });
    loadProperties();
}

void ReportDesigner::undo() {
    m_undo->undo();
}

void ReportDesigner::redo() {
    m_undo->redo();
}

void ReportDesigner::restore(const ReportTemplate& t, DesignerCanvas::Selection selection) {
    // The template is replaced by value, so the canvas is given m_t again, which also clears its
    // old selection before the saved one is set. The form is reloaded last, to match the restored
    // content.
    m_t = t;
    m_canvas->setTemplate(&m_t);
    m_canvas->setSelection(selection);
    templateChanged();
    loadProperties();
}

void ReportDesigner::templateChanged() {
    m_canvas->refresh();
    updateTitle();
    // The preview is rebuilt only while its tab is showing; otherwise it waits until the tab is
    // chosen.
    if (m_tabs->currentIndex() == 1)
        m_previewTimer->start();
}

void ReportDesigner::showPreview() {
    // The preview uses the sample data from the design context, not live data.
    m_preview->setReport(prepareReport(m_t, m_context.sampleData()));
}

bool ReportDesigner::isModified() const {
    // The template counts as modified whenever the stack is away from its clean index, so undoing
    // back to the saved point clears the mark.
    return !m_undo->isClean();
}

void ReportDesigner::updateTitle() {
    QString title = QStringLiteral("报表设计 - %1").arg(QFileInfo(m_path).fileName());
    if (m_new)
        title += QStringLiteral("（新模板）");
    if (isModified())
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

bool ReportDesigner::save() {
    QString error;
    if (!writeReportTemplate(m_path, m_t, error)) {
        appPrompt().warn(error);
        return false;
    }
    m_new = false;
    // setClean makes the current state the saved point; updateTitle also drops the star when a new
    // template's first save leaves the stack already clean.
    m_undo->setClean();
    updateTitle();
    return true;
}

void ReportDesigner::choosePicture() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(),
                                     QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty())
        return;
    QImage image(file);
    if (image.isNull()) {
        appPrompt().warn(QStringLiteral("图片无法识别：%1").arg(file));
        return;
    }
    // Images larger than 1200 pixels on either side are scaled down to fit, keeping their aspect
    // ratio, before being stored.
    if (image.width() > 1200 || image.height() > 1200)
        image = image.scaled(1200, 1200, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The image is stored as PNG bytes in the template, whatever its source format was.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The picture bytes replace the object's text, since a picture object's text names its file.
    editObject(KeyText, [png](ReportObject& o) {
        o.image = png;
        o.text.clear();
    });
    loadProperties();
}

bool ReportDesigner::confirmClose() {
    if (!isModified())
        return true;
    switch (appPrompt().askYesNoCancel(QStringLiteral("报表模板已修改，是否保存？"))) {
    // Yes closes only if the save succeeds; a failed save keeps the dialog open.
    case Prompt::Answer::Yes:
        return save();
    case Prompt::Answer::No:
        return true;
    case Prompt::Answer::Cancel:
        return false;
    }
    return false;
}

void ReportDesigner::reject() {
    // Both the close button on the toolbar and QDialog's own reject path, such as Escape, ask
    // before closing.
    if (confirmClose())
        QDialog::reject();
}

bool openReportDesigner(const QString& path, const ReportDesignContext& context, QWidget* parent,
                        Prompt& prompt) {
    // Returns false only when the template could not be read. After the dialog closes it returns
    // true, whether or not anything was saved.
    ReportDesigner designer(path, context, parent);
    if (!designer.loadError().isEmpty()) {
        prompt.warn(designer.loadError());
        return false;
    }
    designer.exec();
    return true;
}
