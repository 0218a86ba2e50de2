/*
 * Runs the two-page import wizard shared by the import targets: a mapping page where a workbook is
 * opened and, for targets whose columns are chosen, sheet columns are mapped to fields, and a
 * preview page listing the staged rows before import. The wizard owns its ImportTarget, and the
 * import session built over it is what both table models read; the wizard itself only switches
 * pages, stages rows and runs the session. Targets read by position have their rows staged as soon
 * as the workbook opens, others when 下一步 is pressed under the current mapping. Pages given to
 * addLeadingPage come before the mapping page, and each showing by the program starts over at the
 * first page.
 */
#include "masterdata/imports/ImportWizard.h"

#include "dataaccess/DbError.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/WorkProgress.h"
#include "masterdata/imports/ImportWizardModels.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/ShellOpen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <new>

namespace {

QString linkHtml() {
    // The link's href is not read: any click on it opens the template named in the texts.
    return QStringLiteral("<a href=\"template\" style=\"color:#0000ff\">软件提供的Excel模板</a>");
}

void setUpGrid(QTableView* grid) {
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setAlternatingRowColors(true);
}

// The underlined letter of a button works without Alt too, while no field takes the typing
// (a shown, enabled button only).
void letterAlone(QPushButton* button) {
    // mnemonic gives the Alt sequence of a caption with &, for example Alt+N for 下一步(&N); captions
    // without &, such as 导入(F5), get no shortcut.
    const QKeySequence withAlt = QKeySequence::mnemonic(button->text());
    if (withAlt.isEmpty())
        return;
    // key() drops the modifiers, so the plain letter N becomes a shortcut owned by the button.
    auto* shortcut = new QShortcut(QKeySequence(withAlt[0].key()), button);
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
}

} // namespace

QString importTemplatePath(const QString& file) {
    // For example the file x.xlsx gives the program directory followed by /模板文件/x.xlsx.
    return programDir() + QStringLiteral("/模板文件/") + file;
}

// Texts for targets read by position: no column count in the mapping title, the legend shown, F2
// and F5 active to match the captions, and the wizard closing after a finished import.
ImportWizardTexts positionalImportTexts() {
    ImportWizardTexts t;
    t.mappingTitle = QStringLiteral("第一步：准备导入数据");
    t.mappingCountTitle.clear();
    t.previewTitle = QStringLiteral("选择要导入的商品");
    t.openCaption = QStringLiteral("打开文件(F2)");
    t.nextCaption = QStringLiteral("下一步(&N)");
    t.prevCaption = QStringLiteral("上一步(&P)");
    t.importCaption = QStringLiteral("导入(F5)");
    t.cancelCaption = QStringLiteral("取消(Esc)");
    t.legend = true;
    t.closeAfterImport = true;
    t.functionKeys = true;
    return t;
}

// The title is bold and two points larger than the label's default font.
QLabel* ImportWizard::pageTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 2);
    label->setFont(f);
    return label;
}

ImportWizard::ImportWizard(std::unique_ptr<ImportTarget> target, ImportWizardTexts texts,
                           QWidget* parent)
    : QDialog(parent), m_target(std::move(target)), m_session(*m_target),
      m_texts(std::move(texts)) {
    setObjectName(m_texts.windowName);
    setWindowTitle(m_texts.caption);
    m_mappingModel = new ImportMappingModel(m_session, this);
    m_previewModel = new ImportPreviewModel(m_session, this);

    pages = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    pages->addWidget(buildMappingPage());
    pages->addWidget(buildPreviewPage());
    // The models are reloaded only once both pages exist, so both grids start from the empty
    // session.
    m_mappingModel->reload();
    m_previewModel->reload();
    // Runs after both pages are built, so every button made so far gets its plain-letter shortcut.
    for (QPushButton* button : findChildren<QPushButton*>())
        letterAlone(button);
    resize(760, 540);
}

ImportWizard::~ImportWizard() {
    // The grids outlive the session they show while the dialog takes itself down.
    cxGrid->setModel(nullptr);
    cxGrid4->setModel(nullptr);
}

QWidget* ImportWizard::buildMappingPage() {
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    auto* v = new QVBoxLayout(RzPanel3);
    lblTitle3 = pageTitle(m_texts.mappingTitle, RzPanel3);
    v->addWidget(lblTitle3);

    urlExcel = new QLabel(RzPanel3);
    urlExcel->setObjectName(QStringLiteral("urlExcel"));
    urlExcel->setTextFormat(Qt::RichText);
    urlExcel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Without instructions the label shows only the link.
    if (m_texts.instructions.isEmpty()) {
        urlExcel->setText(linkHtml());
    } else {
        QStringList lines;
        for (const QString& line : m_texts.instructions)
            lines.append(line.toHtmlEscaped().replace(QStringLiteral("%link"), linkHtml()));
        urlExcel->setText(lines.join(QStringLiteral("<br>")));
        urlExcel->setWordWrap(true);
    }
    connect(urlExcel, &QLabel::linkActivated, this,
            commandSlot(this, &ImportWizard::urlExcelClick));
    v->addWidget(urlExcel);

    btnOpen = namedButton(RzPanel3, QStringLiteral("btnOpen"), m_texts.openCaption);
    comSheet = new QComboBox(RzPanel3);
    comSheet->setObjectName(QStringLiteral("comSheet"));
    comSheet->setMinimumWidth(160);
    comSheet->setEnabled(false);
    cxGrid = new QTableView(RzPanel3);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    setUpGrid(cxGrid);
    cxGrid->setModel(m_mappingModel);
    cxGrid->setItemDelegateForColumn(ImportMappingModel::FieldColumn,
                                     new ImportFieldDelegate(cxGrid));
    // Moving to a cell opens its editor, so fields can be chosen from the keyboard alone.
    cxGrid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::DoubleClicked);
    btnPrev3 = namedButton(RzPanel3, QStringLiteral("btnPrev3"), m_texts.prevCaption);
    btnNext3 = namedButton(RzPanel3, QStringLiteral("btnNext3"), m_texts.nextCaption);
    btnExit3 = namedButton(RzPanel3, QStringLiteral("btnExit3"), m_texts.cancelCaption);
    btnPrev3->hide();
    mappingOptions = new QHBoxLayout;

    // Targets with chosen columns show the sheet picker and the mapping grid; the others keep 打开
    // in the button row.
    if (m_target->columnsChosen()) {
        auto* fileRow = new QHBoxLayout;
        fileRow->addWidget(btnOpen);
        fileRow->addSpacing(12);
        fileRow->addWidget(new QLabel(QStringLiteral("工作表："), RzPanel3));
        fileRow->addWidget(comSheet);
        fileRow->addStretch();
        v->addLayout(fileRow);
        v->addWidget(cxGrid, 1);
        v->addLayout(mappingOptions);
        v->addLayout(buttonRow({}, {btnPrev3, btnNext3, btnExit3}));
    } else {
        // The first sheet by position: nothing to choose between opening and the preview.
        comSheet->hide();
        cxGrid->hide();
        v->addStretch();
        v->addLayout(mappingOptions);
        v->addLayout(buttonRow({}, {btnPrev3, btnOpen, btnNext3, btnExit3}));
    }

    connect(btnOpen, &QPushButton::clicked, this, commandSlot(this, &ImportWizard::btnOpenClick));
    connect(comSheet, &QComboBox::activated, this,
            commandSlot(this, &ImportWizard::comSheetChange));
    connect(btnPrev3, &QPushButton::clicked, this, commandSlot(this, &ImportWizard::btnPrev3Click));
    connect(btnNext3, &QPushButton::clicked, this, commandSlot(this, &ImportWizard::btnNext3Click));
    connect(btnExit3, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // The field of a newly ticked column is chosen at once.
    connect(
        m_mappingModel, &QAbstractItemModel::dataChanged, this,
        commandSlot([this](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
            // Only changes on the select column reported without roles count; any change that
            // names roles is ignored here.
            if (!roles.isEmpty() || from.column() != ImportMappingModel::SelectColumn)
                return;
            // Unticking a column leaves the current cell and its field as they are.
            if (!m_session.mapping().value(from.row()).selected)
                return;
            const QModelIndex field =
                m_mappingModel->index(from.row(), ImportMappingModel::FieldColumn);
            cxGrid->setCurrentIndex(field);
            cxGrid->edit(field);
        }));
    return RzPanel3;
}

QWidget* ImportWizard::buildPreviewPage() {
    RzPanel4 = new QWidget(this);
    RzPanel4->setObjectName(QStringLiteral("RzPanel4"));
    auto* v = new QVBoxLayout(RzPanel4);
    lblTitle4 = pageTitle(m_texts.previewTitle, RzPanel4);
    v->addWidget(lblTitle4);
    if (!m_texts.previewHint.isEmpty())
        v->addWidget(new QLabel(m_texts.previewHint, RzPanel4));
    // The legend explains the three row-state icons the preview grid uses.
    if (m_texts.legend) {
        auto* legend = new QHBoxLayout;
        legend->addWidget(new QLabel(QStringLiteral("符号："), RzPanel4));
        const QList<QPair<RowState, QString>> items{
            {RowState::Ready, QStringLiteral("表示数据正确")},
            {RowState::Warning, QStringLiteral("表示数据存在问题，但可导入")},
            {RowState::Refused, QStringLiteral("表示不可导入")}};
        for (const auto& [state, text] : items) {
            auto* icon = new QLabel(RzPanel4);
            icon->setPixmap(rowStateIcon(state).pixmap(16, 16));
            legend->addWidget(icon);
            legend->addWidget(new QLabel(text, RzPanel4));
            legend->addSpacing(8);
        }
        legend->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), RzPanel4));
        legend->addStretch();
        v->addLayout(legend);
    }

    cxGrid4 = new QTableView(RzPanel4);
    cxGrid4->setObjectName(QStringLiteral("cxGrid4"));
    setUpGrid(cxGrid4);
    cxGrid4->setModel(m_previewModel);
    cxGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(cxGrid4, 1);

    previewOptions = new QHBoxLayout;
    chkAll = new QCheckBox(QStringLiteral("全选"), RzPanel4);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    // Ticked at start and hidden for targets whose rows cannot be picked one by one; its state is
    // still passed to staging either way.
    chkAll->setChecked(true);
    chkAll->setHidden(!m_target->rowsSelectable());
    previewOptions->addWidget(chkAll);
    v->addLayout(previewOptions);

    btnPrev4 = namedButton(RzPanel4, QStringLiteral("btnPrev4"), m_texts.prevCaption);
    btnImport = namedButton(RzPanel4, QStringLiteral("btnImport"), m_texts.importCaption);
    btnExit4 = namedButton(RzPanel4, QStringLiteral("btnExit4"), m_texts.cancelCaption);
    v->addLayout(buttonRow({}, {btnPrev4, btnImport, btnExit4}));

    connect(chkAll, &QCheckBox::clicked, this, commandSlot(this, &ImportWizard::chkAllClick));
    connect(btnPrev4, &QPushButton::clicked, this, commandSlot(this, &ImportWizard::btnPrev4Click));
    connect(btnImport, &QPushButton::clicked, this,
            commandSlot(this, &ImportWizard::btnImportClick));
    connect(btnExit4, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // Ticking or unticking single rows in the preview can change whether import is allowed.
    connect(m_previewModel, &ImportPreviewModel::selectionEdited, this,
            commandSlot(this, &ImportWizard::updateImportButton));
    return RzPanel4;
}

void ImportWizard::addLeadingPage(QWidget* page) {
    // Each leading page goes after those added before it and ahead of the mapping page; 上一步 on the
    // mapping page then becomes visible.
    pages->insertWidget(m_leadingPages++, page);
    btnPrev3->show();
}

void ImportWizard::showPage(QWidget* page) {
    pages->setCurrentWidget(page);
}

void ImportWizard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([&] {
        // Only showings made by the program start over; spontaneous ones from the window system,
        // such as restoring the window, keep the wizard's state.
        if (!event->spontaneous())
            FormActivate();
    });
}

void ImportWizard::FormActivate() {
    // The session is emptied before the models reload, so both grids show the emptied session.
    m_session.reset();
    m_session.clearMapping();
    m_mappingModel->reload();
    m_previewModel->reload();
    comSheet->clear();
    comSheet->setEnabled(false);
    lblTitle3->setText(m_texts.mappingTitle);
    lblTitle4->setText(m_texts.previewTitle);
    // 下一步 stays disabled until a workbook has been opened.
    btnNext3->setEnabled(false);
    // Index 0 is the first leading page when there is one, otherwise the mapping page.
    pages->setCurrentIndex(0);
}

void ImportWizard::btnOpenClick() {
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), QString(), QStringLiteral("Excel文件 (*.xlsx *.xls);;(*.xlsx);;(*.xls)"));
    if (!path.isEmpty())
        openWorkbook(path);
}

bool ImportWizard::openWorkbook(const QString& path) {
    // When the session cannot open the path, the sheet list and 下一步 are left as they were.
    if (!m_session.openWorkbook(path, appPrompt()))
        return false;
    comSheet->clear();
    comSheet->addItems(m_session.sheetNames());
    comSheet->setCurrentIndex(m_session.sheetIndex());
    // The sheet list is only enabled with more than one sheet; a one-sheet workbook shows its
    // sheet name greyed.
    comSheet->setEnabled(comSheet->count() > 1);
    // Called directly because setCurrentIndex does not emit activated; this fills the mapping grid
    // for the chosen sheet.
    comSheetChange(m_session.sheetIndex());
    // Targets read by position stage their rows right away, and a failure there keeps 下一步
    // disabled.
    if (!m_target->columnsChosen() && !stageRows()) {
        btnNext3->setEnabled(false);
        return false;
    }
    btnNext3->setEnabled(true);
    return true;
}

void ImportWizard::comSheetChange(int index) {
    if (index != m_session.sheetIndex())
        m_session.chooseSheet(index);
    m_mappingModel->reload();
    // The count title gets the sheet's column count as %1, so a sheet of 12 columns shows 12.
    if (!m_texts.mappingCountTitle.isEmpty())
        lblTitle3->setText(m_texts.mappingCountTitle.arg(m_session.sheet().columnCount()));
    cxGrid->resizeColumnToContents(ImportMappingModel::SelectColumn);
    // The select column fits its tick box while the Excel column gets a fixed 220 pixels.
    cxGrid->setColumnWidth(ImportMappingModel::ExcelColumn, 220);
}

bool ImportWizard::stageRows() {
    if (!prepareStaging())
        return false;
    // Database errors and a failed allocation become warnings and a false result, leaving the
    // wizard on its current page.
    try {
        // The tick of 全选 is passed to the session's staging.
        m_session.stage(chkAll->isChecked());
    } catch (const DbError& e) {
        appPrompt().warn(e.message());
        return false;
    } catch (const std::bad_alloc& e) { // a sheet too large to stage: nothing was written
        appPrompt().warn(workbookFailureText(e));
        return false;
    }
    return true;
}

void ImportWizard::btnNext3Click() {
    // Rows of a sheet read by position were staged when it was opened.
    if (!m_session.hasWorkbook() || (m_target->columnsChosen() && !stageRows()))
        return;
    m_previewModel->reload();
    // The preview count title gets the number of staged rows as %1.
    if (!m_texts.previewCountTitle.isEmpty())
        lblTitle4->setText(m_texts.previewCountTitle.arg(m_session.rows().size()));
    cxGrid4->resizeColumnsToContents();
    updateImportButton();
    showPage(RzPanel4);
}

void ImportWizard::btnPrev3Click() {
    // With no leading pages 上一步 stays hidden and this does nothing.
    if (m_leadingPages > 0)
        pages->setCurrentIndex(m_leadingPages - 1);
}

void ImportWizard::btnPrev4Click() {
    // Without a mapping to change, going back starts over with another workbook.
    if (m_target->columnsChosen())
        showPage(RzPanel3);
    else
        FormActivate();
}

void ImportWizard::chkAllClick() {
    m_session.selectAll(chkAll->isChecked());
    m_previewModel->reload();
    updateImportButton();
}

void ImportWizard::updateImportButton() {
    // Import is allowed unless the texts require every row ticked and 全选 is cleared.
    btnImport->setEnabled(!m_texts.importNeedsAllTicked || chkAll->isChecked());
}

void ImportWizard::btnImportClick() {
    // The m_running test stops a second run, such as F5 pressed while the progress window is up;
    // the enabled test keeps F5 from getting round a disabled button.
    if (m_running || !btnImport->isEnabled())
        return;
    // Rows staged under a mapping are imported from the preview only: the mapping page may
    // have changed the mapping since.
    if (m_target->columnsChosen() && pages->currentWidget() != RzPanel4)
        return;
    // The target's own check can refuse the import before anything runs.
    if (!prepareImport())
        return;
    // The run's last message (done, cancelled, failed) comes once the progress window is gone.
    HeldPrompt messages(appPrompt());
    {
        m_running = true;
        // The guard clears m_running even when run throws, so the dialog can be closed again
        // afterwards.
        const auto finished = qScopeGuard([this] { m_running = false; });
        WorkProgress progress(this, windowTitle(), QStringLiteral("正在导入，请稍候……"),
                              QStringLiteral("取消"), 400);
        // The step reports progress as done/total, for example 3/10, and returns false once 取消 was
        // pressed, which tells the session to stop.
        const ImportProgress step = [&progress](int done, int total) {
            progress.tell(QStringLiteral("正在导入，请稍候……（%1/%2）").arg(done).arg(total), done,
                          total);
            return !progress.wasCanceled();
        };
        m_outcome = m_session.run(messages, step);
    }
    messages.release();
    // Reloaded so the preview shows the states and messages the run wrote to the rows.
    m_previewModel->reload();
    afterImport(m_outcome);
}

void ImportWizard::afterImport(ImportOutcome outcome) {
    // Cancelled or failed runs, and texts without closeAfterImport, leave the wizard open on the
    // preview.
    if (outcome != ImportOutcome::Done || !m_texts.closeAfterImport)
        return;
    accept();
    // The import's message and the window go in one moment: the window manager then gives the
    // keyboard to no window (keys do nothing until a click), so the window that opened the
    // import takes it back.
    if (QWidget* const opener = parentWidget(); opener && opener->isVisible())
        opener->window()->activateWindow();
}

void ImportWizard::done(int result) {
    // While an import runs, accept and reject, and with them Esc and the cancel buttons, do not
    // close the dialog, so the session is not taken down under the running import.
    if (!m_running)
        QDialog::done(result);
}

void ImportWizard::urlExcelClick() {
    const QString path = importTemplatePath(m_texts.templateFile);
    // A missing template is reported with its full path instead of being opened.
    if (!QFileInfo::exists(path)) {
        appPrompt().inform(QStringLiteral("找不到模板文件：") + path);
        return;
    }
    // Without a program for workbooks the operator is told where the template is.
    if (!openWithDefaultProgram(path))
        appPrompt().inform(
            QStringLiteral("没有找到可以打开Excel文件的程序，模板文件位于：\r\n\r\n") +
            QDir::toNativeSeparators(path));
}

void ImportWizard::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        if (m_texts.functionKeys) {
            // F5 goes through btnImportClick, so on the mapping page of a target with chosen
            // columns it does nothing.
            if (event->key() == Qt::Key_F5) {
                btnImportClick();
                return;
            }
            if (event->key() == Qt::Key_F2) {
                // F2 on the preview first goes back to the mapping page, and the second test then
                // sees that page and opens a workbook at once.
                if (pages->currentWidget() == RzPanel4)
                    showPage(RzPanel3);
                if (pages->currentWidget() == RzPanel3)
                    btnOpenClick();
                return;
            }
        }
        // Every other key, Esc included, is left to QDialog.
        QDialog::keyPressEvent(event);
    });
}
