/*
 * Operator login dialog. On each show, FormActivate lists the account sets from the catalog, and
 * setAdminValue opens the chosen set's database and lists its operators. A later change of set
 * repeats this only while m_loginLoading is "0". OK checks the password, claims the session and
 * completes the login, then moves a held session into currentSession. Cancel and Esc reject. The
 * string flags m_loginAccepted and m_endRequested record how the dialog ended.
 */
#include "app/Login.h"

#include "app/LoginLogic.h"
#include "app/WindowRegistry.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/ProductInfo.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SessionLock.h"
#include "engine/Globals.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "engine/widgets/WorkProgress.h"
#include "platform/Prompt.h"
#include "platform/widgets/Backdrop.h"
#include "platform/widgets/WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// The QPointer becomes null when the dialog is destroyed.
QPointer<TF_Login> F_Login;

namespace {

// The picture on the left of the window.
class LoginPicture : public QWidget {
public:
    explicit LoginPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        setFixedWidth(150);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintBackdrop(p, rect(),
                      {.top = QColor(0x2a, 0x6f, 0xbd),
                       .bottom = QColor(0x0d, 0x35, 0x6b),
                       .stripeAlpha = 35,
                       .stripeStep = 22});
        QFont f = font();
        f.setPixelSize(30);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 40, width(), 50), Qt::AlignCenter, brandWord);
        f.setPixelSize(16);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(0, 95, width(), 30), Qt::AlignCenter, QStringLiteral("进销存管理系统"));
        p.setPen(QColor(0xc8, 0xdc, 0xf2));
        p.drawText(QRect(0, height() - 50, width(), 30), Qt::AlignCenter,
                   QStringLiteral("操作员登录"));
    }
};

} // namespace

TF_Login::TF_Login(Prompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      comZt(new QComboBox(this)), comAdmin(new QComboBox(this)), tpwd(new QLineEdit(this)),
      lMsg(new QLabel(this)), btnOK(new QPushButton(QStringLiteral("确定(F5)"), this)),
      btnCancel(new QPushButton(QStringLiteral("取消(Esc)"), this)), m_prompt(prompt) {
    setObjectName(QStringLiteral("F_Login"));
    setFixedSize(459, 250);
    comZt->setObjectName(QStringLiteral("comZt"));
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setMaxLength(16);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setStyleSheet(QStringLiteral("color: red;"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // As the default button, OK also takes Enter.
    btnOK->setDefault(true);

    auto* form = new QGridLayout;
    form->setVerticalSpacing(14);
    form->addWidget(new QLabel(QStringLiteral("帐套名称："), this), 0, 0);
    form->addWidget(comZt, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("用户名称："), this), 1, 0);
    form->addWidget(comAdmin, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("用户密码："), this), 2, 0);
    form->addWidget(tpwd, 2, 1);
    form->addWidget(lMsg, 3, 1);
    form->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(20, 24, 20, 16);
    right->addLayout(form);
    right->addStretch();
    right->addLayout(buttons);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new LoginPicture(this));
    outer->addLayout(right);

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Login::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &TF_Login::btnCancelClick));
    // While FormActivate fills the list, m_loginLoading is "1", so index changes made by the fill
    // do not reopen a database for each item. FormActivate calls setAdminValue once itself
    // afterwards.
    connect(comZt, &QComboBox::currentIndexChanged, this, commandSlot([this] {
                if (m_loginLoading == QLatin1String("0"))
                    setAdminValue();
            }));
    connect(comAdmin, &QComboBox::currentIndexChanged, this, commandSlot(this, &TF_Login::setPwd));
}

void TF_Login::showEvent(QShowEvent* event) {
    // In the middle of the screen, not of the main window, which is still hidden at start-up.
    centreOnScreen(this);
    QDialog::showEvent(event);
    // This runs on every show, so reopening the dialog reloads the set list.
    runCommand([this] { FormActivate(); });
}

void TF_Login::FormActivate() {
    setWindowTitle(brandWord + QStringLiteral("进销存管理系统 ---- 操作员登录"));
    btnOK->setEnabled(true);
    m_endRequested = false;
    m_loginLoading = QStringLiteral("1");
    connectCatalog();
    try {
        fillAccountSets(*comZt, QStringLiteral("jxc_xtzt"), QStringLiteral("zt_name"),
                        QStringLiteral("zt_dbname"), QStringLiteral("zt_sn"));
    } catch (...) {
        disconnectCatalog();
        m_loginLoading = QStringLiteral("0");
        throw;
    }
    if (comZt->count() > 0)
        comZt->setCurrentIndex(0);
    disconnectCatalog();
    // Called explicitly because the setCurrentIndex(0) above happened while loading was "1", which
    // made the connected slot skip it.
    setAdminValue();
    m_loginLoading = QStringLiteral("0");
    m_loginAccepted.clear();
}

void TF_Login::setAdminValue() {
    // Reset on every set change, so a failure of the previous set does not carry over.
    m_connected = false;
    m_connectError.clear();
    comAdmin->clear();
    if (comZt->currentIndex() >= 0) {
        const QString key = getComboKey(*comZt, comZt->currentIndex());
        // A set on a database server may want its password, asked here and kept in memory
        // for this run only; a wrong one is asked again.
        for (bool asked = true; asked;) {
            asked = false;
            try {
                connectDatabase(key);
                // After a retry succeeds, m_connectError still holds the earlier message, but
                // btnOKClick ignores it once m_connected is true.
                m_connected = true;
            } catch (const DbError& e) {
                // The operators of a set whose database cannot be opened are not offered; OK
                // tells why.
                m_connectError = e.message();
                if (e.kind() == DbError::Kind::Login && isServerKey(key))
                    asked = askServerPassword(serverTarget(key));
            }
        }
    }
    // With no connection, the operator list stays empty.
    if (m_connected)
        fillCxCombo(*comAdmin, QStringLiteral("jxc_admin"), QStringLiteral("a_name"),
                    QStringLiteral("id"), QStringLiteral("0"), QString());
    if (comAdmin->count() > 0)
        comAdmin->setCurrentIndex(0);
    setPwd();
    // The password is cleared and focused on every change of set.
    tpwd->clear();
    tpwd->setFocus();
}

bool TF_Login::askServerPassword(const ServerTarget& target) {
    bool ok = false;
    const QString password = QInputDialog::getText(
        this, QStringLiteral("数据库服务器密码"),
        QStringLiteral("%1\n\n请输入数据库用户的密码（只在本次运行中使用，不会保存）：")
            .arg(serverDescription(target)),
        QLineEdit::Password, QString(), &ok);
    // Cancel or an empty entry stops the retry loop in setAdminValue.
    if (!ok || password.isEmpty())
        return false;
    rememberServerPassword(target, password);
    return true;
}

void TF_Login::setPwd() {
    // No hint about passwords: which operators have none is not shown, and a hint shown for
    // every operator would be false for most.
    lMsg->setText(m_connected || comZt->count() == 0 ? QString()
                                                     : QStringLiteral("帐套数据库无法打开！"));
}

void TF_Login::btnOKClick() {
    const QString name = comAdmin->currentText();
    // The stored connect error is shown as it is, ahead of any password check.
    if (!m_connected && !m_connectError.isEmpty()) {
        m_prompt.inform(m_connectError);
        return;
    }
    // The same message also covers a missing connection with no recorded error, such as an empty
    // set list.
    if (!m_connected || !checkLogin(name, tpwd->text())) {
        m_prompt.inform(QStringLiteral("用户密码不正确，请重新输入！"));
        tpwd->clear();
        tpwd->setFocus();
        return;
    }
    const QString dbFile = getComboKey(*comZt, comZt->currentIndex());
    SessionLock session;
    // On refusal OK stays enabled and the local SessionLock is dropped at return.
    if (!claimSession(name, comZt->currentText(), dbFile, &session, m_prompt)) {
        tpwd->clear();
        comAdmin->setFocus();
        return;
    }
    // OK is disabled to stop a second click while completeLogin runs; it is enabled again only on
    // an exception, since on success the dialog closes.
    btnOK->setEnabled(false);
    bool goOn = false;
    try {
        // The first login after the program was upgraded may pass over the set's whole ledger
        // (the recorded steps of the upgrade): the window keeps painting meanwhile.
        const LongWork::Scope upgrading(
            [](bool insideStatement) { answerWhileWorking(insideStatement); });
        goOn = completeLogin(name, comZt->currentText(), dbFile, m_prompt);
    } catch (...) {
        btnOK->setEnabled(true); // the error is shown; the operator may try again
        throw;
    }
    // Only a held lock is moved into the session; otherwise the local one ends with this scope.
    if (session.held())
        currentSession() = std::move(session);
    // When completeLogin returns false, the dialog rejects and records the request in
    // m_endRequested instead of accepting.
    if (!goOn) {
        m_endRequested = true;
        reject();
        return;
    }
    m_loginAccepted = QStringLiteral("1");
    // The skin hook is optional and is called only when set.
    if (skinHooks().setAdminSkin)
        skinHooks().setAdminSkin();
    accept();
}

void TF_Login::btnCancelClick() {
    // In "hb" mode, Cancel still marks the login accepted.
    if (dialogMode == QLatin1String("hb"))
        m_loginAccepted = QStringLiteral("1");
    reject();
}

void TF_Login::keyPressEvent(QKeyEvent* event) {
    // Esc goes to btnCancelClick instead of QDialog's own reject, so the "hb" rule applies to the
    // key as well. Other keys, Enter among them, keep the default handling.
    runCommand([&] {
        switch (event->key()) {
        case Qt::Key_F5:
            btnOKClick();
            return;
        case Qt::Key_Escape:
            btnCancelClick();
            return;
        default:
            QDialog::keyPressEvent(event);
        }
    });
}
