/*
 * Builds the frame that the backup and restore dialogs share and loads the set they work on.
 * runFor first fills the form for the set row through FormActivate and then runs the dialog
 * modally. Browse, OK and F5 call the subclass's btnBackClick and btnOKClick, so those overrides
 * decide whether the dialog is accepted. The set id stays in m_id for their use.
 */
#include "admin/AccountSetFileDialog.h"

#include "dataaccess/DataAccess.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

AccountSetFileDialog::AccountSetFileDialog(const QString& objectName, const QString& caption,
                                           const QString& progressCaption, QWidget* parent)
    : QDialog(parent) {
    setDialogFrame(this, objectName, caption);
    auto* group = new QGroupBox(QStringLiteral("帐套信息"), this);
    ztname = namedLabel(group, QStringLiteral("ztname"));
    ztnote = namedLabel(group, QStringLiteral("ztnote"));
    auto* info = new QFormLayout(group);
    info->addRow(QStringLiteral("帐套名称："), ztname);
    info->addRow(QStringLiteral("帐套备注："), ztnote);

    tPath = namedEdit(this, QStringLiteral("tPath"));
    // The path is read-only, so it can be set only through the browse button.
    tPath->setReadOnly(true);
    btnBack = browseButton(this, QStringLiteral("btnBack"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    // A percentage scale; FormActivate resets it to 0 on each run.
    progressBar->setRange(0, 100);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("备份位置："), pathRow(tPath, btnBack));
    form->addRow(progressCaption, progressBar);

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnExit});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(440);

    connect(btnBack, &QPushButton::clicked, this, commandSlot([this] { btnBackClick(); }));
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { btnOKClick(); }));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
}

// Returns true only if the subclass's OK handler accepts; Esc or 退出 rejects and gives false.
bool AccountSetFileDialog::runFor(qint64 id) {
    FormActivate(id);
    return exec() == QDialog::Accepted;
}

void AccountSetFileDialog::FormActivate(qint64 id) {
    m_id = id;
    tPath->clear();
    progressBar->setValue(0);
    // The set's name and note are read through the catalog connection, not the set's own data.
    const auto rows =
        selectRecords(QStringLiteral("select zt_name,zt_note from jxc_xtzt where id=?"), {id},
                      kCatalogConnection);
    // An unknown id gives an empty record, so both labels are set from it instead of failing on
    // rows.first().
    const QSqlRecord row = rows.isEmpty() ? QSqlRecord() : rows.first();
    ztname->setText(variantText(row.value(QStringLiteral("zt_name"))));
    ztnote->setText(variantText(row.value(QStringLiteral("zt_note"))));
}
