/*
 * A data clearing dialog with two panels in one window. The first asks whether to clear by hand or
 * to follow the guide; the second warns and chooses between keeping basic information and deleting
 * everything. Each showing resets to the first panel, with the guide and keep-basic-information
 * choices ticked. The guide path hides this window, runs the guide modally, then rejects. The
 * second panel's confirmation runs clearDataAfterBackup with one progress window for the backup
 * and one for the clearing.
 */
#include "admin/Sjql.h"

#include "admin/BackupLogic.h"
#include "admin/Guide.h"
#include "admin/ProgressWindow.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QPointer<TF_Sjql> F_Sjql;

namespace {

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption) {
    auto* r = new QRadioButton(caption, parent);
    // The object name is set so the button can be found by name, like the other named widgets
    // here.
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QLabel* wrapped(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TF_Sjql::TF_Sjql(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Sjql"), QStringLiteral("软件数据清理(系统初始化)"));
    setFixedSize(384, 282);

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto* choose = new QGroupBox(QStringLiteral("操作方式选择"), RzPanel1);
    rSele11 = radio(choose, "rSele11",
                    QStringLiteral("我对软件很熟悉，直接进入数据清理界面，手动处理。"));
    rSele12 =
        radio(choose, "rSele12", QStringLiteral("我对软件不是特别了解，打开使用向导按步骤进行。"));
    // Adds vertical padding so the two long captions do not crowd each other.
    for (QRadioButton* r : {rSele11, rSele12})
        r->setStyleSheet(QStringLiteral("QRadioButton { padding: 4px 0; }"));
    auto* chooseLayout = new QVBoxLayout(choose);
    chooseLayout->addWidget(rSele11);
    chooseLayout->addWidget(rSele12);
    auto* noteTitle = new QLabel(QStringLiteral("说明："), RzPanel1);
    noteTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* note =
        wrapped(RzPanel1, QStringLiteral("该功能用于对软件现有数据库进行清理维护。用户可以\n"
                                         "根据自己的实际情况，选择上面不同的操作方式。"));
    btnOk = namedButton(RzPanel1, QStringLiteral("btnOk"), QStringLiteral("确定(F5)"));
    btnExit = namedButton(RzPanel1, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    auto* buttons1 = buttonRow({}, {btnOk, btnExit});
    auto* layout1 = new QVBoxLayout(RzPanel1);
    layout1->addWidget(choose);
    layout1->addWidget(noteTitle);
    layout1->addWidget(note);
    layout1->addStretch();
    layout1->addLayout(buttons1);

    RzPanel2 = new QFrame(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto* warn1 = new QLabel(QStringLiteral("1：系统初始化将删除所有营业数据；"), RzPanel2);
    auto* warn2 = new QLabel(QStringLiteral("2：数据删除后将不可恢复；"), RzPanel2);
    for (QLabel* l : {warn1, warn2})
        l->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    rSele21 = radio(RzPanel2, "rSele21", QStringLiteral("保留基本信息"));
    rSele23 = radio(RzPanel2, "rSele23", QStringLiteral("删除所有数据(admin密码为空)"));
    // Put in a group of their own, so these two exclude each other as a pair.
    auto* group2 = new QButtonGroup(RzPanel2);
    group2->addButton(rSele21);
    group2->addButton(rSele23);
    btnOK2 = namedButton(RzPanel2, QStringLiteral("btnOK2"), QStringLiteral("确定(F6)"));
    btnExit2 = namedButton(RzPanel2, QStringLiteral("btnExit2"), QStringLiteral("退出(Esc)"));
    auto* buttons2 = buttonRow({}, {btnOK2, btnExit2});
    auto* layout2 = new QVBoxLayout(RzPanel2);
    layout2->addWidget(warn1);
    layout2->addWidget(warn2);
    layout2->addSpacing(12);
    layout2->addWidget(rSele21);
    layout2->addWidget(rSele23);
    layout2->addStretch();
    layout2->addLayout(buttons2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RzPanel1);
    layout->addWidget(RzPanel2);

    connect(btnOk, &QPushButton::clicked, this, commandSlot(this, &TF_Sjql::btnOkClick));
    connect(btnOK2, &QPushButton::clicked, this, commandSlot(this, &TF_Sjql::btnOK2Click));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    connect(btnExit2, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // F5 acts only while the first panel is visible and F6 only while the second is, so a key
    // never triggers the hidden panel's action.
    bindKey(this, Qt::Key_F5, commandSlot([this] {
                if (RzPanel1->isVisible())
                    btnOkClick();
            }));
    bindKey(this, Qt::Key_F6, commandSlot([this] {
                if (RzPanel2->isVisible())
                    btnOK2Click();
            }));
}

void TF_Sjql::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Sjql::FormActivate() {
    // Hidden first, so the window comes back on the first panel even after a previous visit to the
    // second.
    RzPanel2->hide();
    RzPanel1->show();
    rSele12->setChecked(true);
    rSele21->setChecked(true);
}

void TF_Sjql::btnOkClick() {
    // The manual choice swaps panels inside the same window instead of closing it.
    if (rSele11->isChecked()) {
        RzPanel1->hide();
        RzPanel2->show();
        return;
    }
    hide();
    // The guide is parented to this dialog's parent because this window is hidden while the guide
    // runs; the dialog is rejected once the guide closes.
    windowOnce(F_Guide, parentWidget()).exec();
    reject();
}

void TF_Sjql::btnOK2Click() {
    // The backup before the clearing and the clearing run as long work: the window paints and a
    // progress window follows each while it runs (shown unless it ends first).
    ProgressWindow backingUp(this, ProgressWindow::Work::Backup);
    ProgressWindow clearing(this, ProgressWindow::Work::Clearing);
    const ClearingOutcome outcome =
        clearDataAfterBackup(rSele23->isChecked() ? Clearing::Everything : Clearing::Business,
                             appPrompt(), Clock::now(), backingUp.progress(), clearing.progress());
    // After a failed backup the window stays, so the operator can decide again.
    if (outcome != ClearingOutcome::BackupFailed)
        accept();
}
