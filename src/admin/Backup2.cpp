/*
 * Single-page backup dialog with a folder, a bar and an exit-backup box, plus the same note
 * picture and panel as the backup window. Each show hides the panel, zeroes the bar and reloads
 * the stored folder and exit flag. OK or F5 runs backUpFromGuide with the bar driven through
 * BackupProgress. The bar is not reset here when that call fails.
 */
#include "admin/Backup2.h"

#include "admin/BackupLogic.h"
#include "admin/BackupNote.h"
#include "admin/BackupProgress.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Backup2> F_Backup2;

TF_Backup2::TF_Backup2(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Backup2"), QStringLiteral("备份当前数据库"));
    resize(440, 200);
    tPath = namedEdit(this, QStringLiteral("tPath"), 200);
    btnBack = browseButton(this, QStringLiteral("btnBack"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), this);
    chkExit->setObjectName(QStringLiteral("chkExit"));
    auto* note = new BackupNotePicture(this);

    // The grid is made without a parent; adding it to the dialog's layout below gives it one.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("备份路径："), this), 0, 0);
    grid->addLayout(pathRow(tPath, btnBack), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("备份进度："), this), 1, 0);
    grid->addWidget(progressBar, 1, 1);
    auto* exitRow = new QHBoxLayout;
    exitRow->addWidget(chkExit);
    exitRow->addWidget(note);
    exitRow->addStretch();
    grid->addLayout(exitRow, 2, 1);

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    // The panel is not added to any layout. Its own event filter fits it inside these margins on
    // each resize of the dialog.
    RzPanel_Msg = new BackupNotePanel(this, QMargins(20, 10, 20, 10));
    RzPanel_Msg->openFrom(note);
    connect(btnBack, &QPushButton::clicked, this,
            commandSlot([this] { chooseFolderInto(this, tPath, QStringLiteral("选择备份目录")); }));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Backup2::btnOKClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
}

void TF_Backup2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Backup2::FormActivate() {
    // Hiding the panel here stops it from staying open from an earlier showing.
    RzPanel_Msg->hide();
    progressBar->setValue(0);
    const BackupSettings s = readBackupSettings();
    tPath->setText(s.path);
    chkExit->setChecked(s.onExit);
}

bool TF_Backup2::btnOKClick() {
    BackupProgress work(progressBar);
    // The guide's backup stores the folder with automatic backup off before copying, and prunes
    // nothing.
    return backUpFromGuide(tPath->text(), chkExit->isChecked(), appPrompt(), Clock::now(),
                           work.progress());
}

// The first Esc only closes an open note panel; the next one closes the dialog.
void TF_Backup2::reject() {
    if (!RzPanel_Msg->closeIfShown())
        QDialog::reject();
}
