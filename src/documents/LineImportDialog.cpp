#include "documents/LineImportDialog.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DmQuery.h"
#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "engine/Globals.h"
#include "platform/DialogKit.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/grid/DataGrid.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

DmQuery& staged() {
    return dmQuery(QStringLiteral("Q_JhImport"));
}

} // namespace

LineImportDialog::LineImportDialog(const DocKind& kind, const QString& title,
                                   const QString& templateFile, QWidget* parent)
    : QDialog(parent), pages(new QStackedWidget(this)),
      btnOpen(namedButton(this, QStringLiteral("btnOpen"), QStringLiteral("打开文件(F2)"))),
      btnNext3(namedButton(this, QStringLiteral("btnNext3"), QStringLiteral("下一步(&N)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))),
      urlExcel(docLabel(this, QStringLiteral("<a href=\"#\">软件提供的Excel模板</a>"),
                        QStringLiteral("urlExcel"))),
      cxGridView(new DataGrid(this)),
      btnPrev4(namedButton(this, QStringLiteral("btnPrev4"), QStringLiteral("上一步(&P)"))),
      btnImport(namedButton(this, QStringLiteral("btnImport"), QStringLiteral("导入(F5)"))),
      btnCancel2(namedButton(this, QStringLiteral("btnCancel2"), QStringLiteral("取消(Esc)"))),
      m_kind(kind), m_templateFile(templateFile) {
    setWindowTitle(title);
    auto* first = new QWidget(pages);
    auto* f = new QVBoxLayout(first);
    f->addWidget(docLabel(first, QStringLiteral("<b>第一步：准备导入数据</b>")));
    auto* line1 = new QHBoxLayout;
    line1->addWidget(docLabel(first, QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和")));
    line1->addWidget(urlExcel);
    line1->addWidget(docLabel(first, QStringLiteral("中的数据格式一致。")));
    line1->addStretch();
    f->addLayout(line1);
    for (const char* text :
         {"否则，会导致导入操作失败。",
          "2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个",
          "操作步骤的面板。",
          "3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。",
          "此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮",
          "导入正确的数据记录。", "4、导入操作完成。点击“完成”按钮，结束当前导入操作。"})
        f->addWidget(docLabel(first, QString::fromUtf8(text)));
    f->addStretch();
    auto* fb = new QHBoxLayout;
    fb->addStretch();
    fb->addWidget(btnOpen);
    fb->addWidget(btnNext3);
    fb->addWidget(btnCancel);
    f->addLayout(fb);

    auto* second = new QWidget(pages);
    auto* s = new QVBoxLayout(second);
    s->addWidget(docLabel(second, QStringLiteral("<b>选择要导入的 商品</b>")));
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    cxGridView->setRowNumbersVisible(true);
    GridColumn status(QStringLiteral("ts_dzl"), QStringLiteral("状态"), 50);
    cxGridView->setColumns(
        {status, textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100),
         textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150),
         textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
         textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90),
         amountColumn(QStringLiteral("ts_dj"), QStringLiteral("单价")),
         qtyColumn(QStringLiteral("ts_sl"), QStringLiteral("数量")),
         textColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"), 160)});
    // Rows that cannot be imported in red, rows imported with a warning in yellow.
    cxGridView->setRowStyle([](const QAbstractItemModel& model, int row) -> std::optional<QColor> {
        const auto* query = dynamic_cast<const QSqlQueryModel*>(&model);
        const int column = query ? query->record().indexOf(QStringLiteral("ts_dzl")) : -1;
        if (column < 0)
            return std::nullopt;
        const int code = model.index(row, column).data().toInt();
        if (code == 2)
            return QColor(200, 0, 0);
        if (code == 1)
            return QColor(170, 100, 0);
        return std::nullopt;
    });
    s->addWidget(cxGridView, 1);
    s->addWidget(
        docLabel(second, QStringLiteral("符号：  0 表示数据正确　　1 表示数据存在问题，"
                                        "但可导入　　2 表示不可导入　　“提示信息”列有详细说明")));
    auto* sb = new QHBoxLayout;
    sb->addStretch();
    sb->addWidget(btnPrev4);
    sb->addWidget(btnImport);
    sb->addWidget(btnCancel2);
    s->addLayout(sb);
    pages->addWidget(first);
    pages->addWidget(second);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    resize(760, 460);

    connect(btnOpen, &QPushButton::clicked, this, &LineImportDialog::btnOpenClick);
    connect(btnNext3, &QPushButton::clicked, this, &LineImportDialog::btnNext3Click);
    connect(btnPrev4, &QPushButton::clicked, this, &LineImportDialog::btnPrev4Click);
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCancel2, &QPushButton::clicked, this, &QDialog::reject);
    connect(urlExcel, &QLabel::linkActivated, this, [this] {
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(programDir() + QLatin1Char('/') + m_templateFile));
    });
}

void LineImportDialog::FormActivate(const DocTarget& target) {
    m_target = target;
    m_imported.clear();
    m_counts = {};
    pages->setCurrentIndex(0);
    btnNext3->setEnabled(false);
}

bool LineImportDialog::openFile(const QString& path) {
    const bool read = readImportWorkbook(path, m_counts, appPrompt());
    if (read)
        btnNext3->setEnabled(true);
    return read;
}

void LineImportDialog::btnOpenClick() {
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("(*.xlsx);;(*.xls)"));
    if (!path.isEmpty())
        openFile(path);
}

void LineImportDialog::btnNext3Click() {
    pages->setCurrentIndex(1);
    openQuery(staged(), stagedRowsSql(), {operatorName});
    if (cxGridView->model() != &staged())
        cxGridView->setModel(&staged());
    ColumnRoles roles;
    roles.amounts = {QStringLiteral("ts_dj")};
    roles.quantities = {QStringLiteral("ts_sl")};
    applyColumnRoles(*cxGridView, roles, canSeeKindPrices(m_kind));
}

void LineImportDialog::btnPrev4Click() {
    FormActivate(m_target);
}

QString LineImportDialog::btnImportClick() {
    m_imported = importStagedLines(m_kind, m_target, m_counts, appPrompt());
    if (m_imported.isEmpty())
        return QString();
    m_counts = {};
    accept();
    return m_imported;
}

void LineImportDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F5:
        btnImportClick();
        return;
    case Qt::Key_F2:
        btnOpenClick();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void LineImportDialog::done(int result) {
    staged().close();
    QDialog::done(result);
}
