/*
 * Dialog with two tab pages: the first edits the automatic-backup settings and backs up now, the
 * second picks a backup file to restore. Each show returns to the backup page, hides the note
 * panel, zeroes both bars and reloads the stored settings. OK and F5 both run btnOKClick, which
 * chooses backup or restore by the page shown and drives that page's bar through a BackupProgress.
 * Esc first closes the note panel when it is open, and only then the dialog.
 */
#include "admin/Backup.h"

#include "admin/BackupFileChooser.h"
#include "admin/BackupLogic.h"
#include "admin/BackupNote.h"
#include "admin/BackupProgress.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TF_Backup> F_Backup;

TF_Backup::TF_Backup(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Backup"), QStringLiteral("备份/恢复数据库"));
    resize(460, 280);

    // Made before the pages: the backup page's note picture opens it.
    RzPanel_Msg = new BackupNotePanel(this, QMargins(30, 30, 30, 50));

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1 = buildBackupPage();
    cxTab2 = buildRestorePage();
    cxPage->addTab(cxTab1, QStringLiteral("备份数据"));
    cxPage->addTab(cxTab2, QStringLiteral("恢复数据"));

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPage, 1);
    layout->addLayout(buttons);

    // Switching to the restore page clears its file and bar, so that page opens empty each time.
    // Switching back to the backup page leaves it as it was.
    connect(cxPage, &QTabWidget::currentChanged, this, commandSlot([this] {
                if (cxPage->currentWidget() == cxTab2) {
                    tPath1->clear();
                    progressBar1->setValue(0);
                }
            }));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Backup::btnOKClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // F5 reaches the same handler as the button, and its bool result is dropped.
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
}

QWidget* TF_Backup::buildBackupPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("cxTab1"));
    tPath = namedEdit(page, QStringLiteral("tPath"), 200);
    btnBack = browseButton(page, QStringLiteral("btnBack"));
    progressBar = new QProgressBar(page);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    chkAuto = new QCheckBox(QStringLiteral("自动备份"), page);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    tsj = new QSpinBox(page);
    tsj->setObjectName(QStringLiteral("tsj"));
    // The range 1 to 24 matches the clamp that readBackupSettings applies to the stored hours.
    tsj->setRange(1, 24);
    comDays = new QComboBox(page);
    comDays->setObjectName(QStringLiteral("comDays"));
    // The items come from keepDayItems, so the index FormActivate looks up and the text btnOKClick
    // converts agree with the stored keep-days value.
    comDays->addItems(keepDayItems());
    chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), page);
    chkExit->setObjectName(QStringLiteral("chkExit"));
    auto* note = new BackupNotePicture(page);

    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("备份路径："), page), 0, 0);
    grid->addLayout(pathRow(tPath, btnBack), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("备份进度："), page), 1, 0);
    grid->addWidget(progressBar, 1, 1);
    auto* every = new QHBoxLayout;
    every->addWidget(chkAuto);
    every->addSpacing(12);
    every->addWidget(new QLabel(QStringLiteral("每隔"), page));
    every->addWidget(tsj);
    every->addWidget(new QLabel(QStringLiteral("小时备份一次"), page));
    every->addWidget(note);
    every->addStretch();
    grid->addLayout(every, 2, 1);
    auto* keep = new QHBoxLayout;
    keep->addWidget(new QLabel(QStringLiteral("保留最近："), page));
    keep->addWidget(comDays);
    keep->addWidget(new QLabel(QStringLiteral("天的备份"), page));
    keep->addStretch();
    grid->addLayout(keep, 3, 1);
    grid->addWidget(chkExit, 4, 1);
    grid->setRowStretch(5, 1);

    // The interval box is usable only while automatic backup is ticked.
    connect(chkAuto, &QCheckBox::toggled, tsj, &QWidget::setEnabled);
    RzPanel_Msg->openFrom(note);
    connect(btnBack, &QPushButton::clicked, this,
            commandSlot([this] { chooseFolderInto(this, tPath, QStringLiteral("选择备份目录")); }));
    return page;
}

QWidget* TF_Backup::buildRestorePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("cxTab2"));
    tPath1 = namedEdit(page, QStringLiteral("tPath1"));
    btnRestore = browseButton(page, QStringLiteral("btnRestore"));
    progressBar1 = new QProgressBar(page);
    progressBar1->setObjectName(QStringLiteral("progressBar1"));
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("恢复文件："), page), 0, 0);
    grid->addLayout(pathRow(tPath1, btnRestore), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("恢复进度："), page), 1, 0);
    grid->addWidget(progressBar1, 1, 1);
    grid->setRowStretch(2, 1);
    connect(btnRestore, &QPushButton::clicked, this,
            commandSlot([this] { chooseBackupFileInto(this, tPath1); }));
    return page;
}

void TF_Backup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Backup::FormActivate() {
    cxPage->setCurrentWidget(cxTab1);
    RzPanel_Msg->hide();
    progressBar->setValue(0);
    progressBar1->setValue(0);
    const BackupSettings s = readBackupSettings();
    tPath->setText(s.path);
    chkAuto->setChecked(s.autoBackup);
    chkExit->setChecked(s.onExit);
    tsj->setValue(s.hours);
    // This is set explicitly because toggled fires only on a change, and the stored flag may equal
    // the current check state.
    tsj->setEnabled(s.autoBackup);
    // readBackupSettings only yields item values, so indexOf always finds a row. For example,
    // keepDays 10 matches "10" and selects index 2.
    comDays->setCurrentIndex(static_cast<int>(keepDayItems().indexOf(QString::number(s.keepDays))));
}

QProgressBar* TF_Backup::currentBar() const {
    // Returns the bar of the page shown. btnOKClick also resets this same bar to 0 on failure.
    return cxPage->currentWidget() == cxTab2 ? progressBar1 : progressBar;
}

bool TF_Backup::btnOKClick() {
    const bool restoring = cxPage->currentWidget() == cxTab2;
    QProgressBar* bar = currentBar();
    // The window paints and its bar moves while the work runs.
    BackupProgress work(bar);
    const CopyProgress progress = work.progress();
    bool done = false;
    if (restoring) {
        done = restoreFromBackup(tPath1->text(), appPrompt(), progress);
    } else {
        BackupSettings s;
        s.path = tPath->text();
        s.autoBackup = chkAuto->isChecked();
        s.hours = tsj->value();
        // The combo holds only numeric items, so toInt gives 5, 7, 10 or 15.
        s.keepDays = comDays->currentText().toInt();
        s.onExit = chkExit->isChecked();
        // The click's time names the new file and dates the pruning of old ones.
        done = saveSettingsAndBackUp(s, appPrompt(), Clock::now(), progress);
    }
    // A refused or failed run puts the bar back to 0 rather than leaving it where the work
    // stopped.
    if (!done)
        bar->setValue(0);
    return done;
}

// Esc reaches here through QDialog. An open note panel absorbs the first Esc.
void TF_Backup::reject() {
    if (!RzPanel_Msg->closeIfShown())
        QDialog::reject();
}
