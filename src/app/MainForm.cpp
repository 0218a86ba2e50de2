/*
 * Builds and runs the program's main window. The left rail's six buttons choose which of six
 * command panels is visible, and the right rail's shortcuts appear per panel as the kRail table
 * says. Every command button is made by makeCommandButton, kept by name in m_buttons, and runs its
 * command through the CommandRunner. startUp shows the login. FormActivate then loads the
 * parameters and maximises the window, and a short timer opens the start-up windows. Later
 * activations reread the parameters through reactivate, the backup timer follows the stored
 * settings, and closing asks for confirmation unless the program is already ending.
 */
#include "app/MainForm.h"

#include "admin/AdminHooks.h"
#include "app/ButtonPictures.h"
#include "app/CommandRunner.h"
#include "app/Login.h"
#include "app/MainFormActions.h"
#include "app/WindowRegistry.h"
#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/ProductInfo.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/widgets/StatusClock.h"
#include "platform/widgets/WindowOnce.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

QPointer<TF_MainForm> F_MainForm;

namespace {

// Ordinary panel tiles are 132×112 with a 48-pixel icon. The "img_" stock pictures use a larger
// 168×150 tile with a 96-pixel icon. Rail and top-bar buttons use a 32-pixel icon.
constexpr QSize kPanelTile(132, 112);
constexpr int kPanelIcon = 48;
constexpr QSize kStockTile(168, 150);
constexpr int kStockIcon = 96;
constexpr QSize kRailTile(100, 78);
constexpr QSize kTopTile(88, 66);
constexpr int kSmallIcon = 32;

// The rail shortcuts and the panels that show them.
struct RailRow {
    const char* name;
    // shown[i] tells whether the shortcut is visible on panel i+1, because menuBtnClick indexes it
    // with n-1. For example, btn_Menu1_Right3 shows only on panel 2, Right7, Right8 and RightA
    // only on panel 6, and Right6 on every panel.
    bool shown[6];
};
constexpr RailRow kRail[] = {
    {"btn_Menu1_Right1", {true, true, true, true, true, false}},
    {"btn_Menu1_Right2", {true, false, true, true, true, false}},
    {"btn_Menu1_Right3", {false, true, false, false, false, false}},
    {"btn_Menu1_Right4", {true, true, true, true, true, false}},
    {"btn_Menu1_Right5", {true, true, true, true, true, false}},
    {"btn_Menu1_Right6", {true, true, true, true, true, true}},
    {"btn_Menu1_Right7", {false, false, false, false, false, true}},
    {"btn_Menu1_Right8", {false, false, false, false, false, true}},
    {"btn_Menu1_RightA", {false, false, false, false, false, true}},
};

// The reports panel offers the scan-to-pay query only with scan-to-pay on, and then shows
// the twins of three reports in its place.
const char* const kWithoutScanPay[] = {"btn_Menu4_Btn1", "btn_Menu4_Btn2", "btn_Menu4_Btn5"};
// Btn8 is the scan-to-pay query, and the other three are the twins of the names in
// kWithoutScanPay. Both lists sit in the first row of panel 4, and updateScanPayButtons keeps only
// one set visible.
const char* const kWithScanPay[] = {"btn_Menu4_Btn1_1", "btn_Menu4_Btn2_1", "btn_Menu4_Btn5_1",
                                    "btn_Menu4_Btn8"};

// The tiled background "bg" of the window.
QPixmap backgroundTile() {
    QPixmap tile(48, 48);
    tile.fill(QColor(0xe9, 0xf1, 0xfa));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd9, 0xe6, 0xf4), 1));
    // The two lines below pass through the top-left and bottom-right corners, parallel to this
    // diagonal. Their antialiased edge pixels are therefore drawn inside the tile too, so repeated
    // tiles join into unbroken stripes.
    p.drawLine(0, 48, 48, 0);
    p.drawLine(-24, 24, 24, -24);
    p.drawLine(24, 72, 72, 24);
    return tile;
}

class Background : public QWidget {
public:
    explicit Background(QWidget* parent) : QWidget(parent), m_bg(backgroundTile()) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Tiles are laid from the origin in steps of the tile size. The last column and row are
        // clipped at the widget's right and bottom edges.
        for (int y = 0; y < height(); y += m_bg.height())
            for (int x = 0; x < width(); x += m_bg.width())
                p.drawPixmap(x, y, m_bg);
    }

private:
    QPixmap m_bg;
};

// A bar painted in the program's colours.
class Band : public QWidget {
public:
    Band(QWidget* parent, QColor top, QColor bottom)
        : QWidget(parent), m_top(top), m_bottom(bottom) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The gradient runs from the top edge to the bottom edge, so the bar shades vertically
        // whatever its width.
        QLinearGradient g(rect().topLeft(), rect().bottomLeft());
        g.setColorAt(0, m_top);
        g.setColorAt(1, m_bottom);
        p.fillRect(rect(), g);
    }

private:
    QColor m_top, m_bottom;
};

class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    // Any mouse release on the label triggers the callback, whichever button was used. Nothing
    // happens while onClick is empty.
    void mouseReleaseEvent(QMouseEvent*) override {
        if (onClick)
            onClick();
    }
};

// Only enabled buttons light up on hover. A pressed button shifts its content down by 2 pixels.
const QString kButtonStyle = QStringLiteral(
    "QToolButton { border: none; background: transparent; }"
    "QToolButton:hover:enabled { background: rgba(255,255,255,90); border-radius: 12px; }"
    "QToolButton:pressed { padding-top: 2px; }");

} // namespace

// m_commands is built before m_login, and both are built before the widgets. makeCommandButton
// reads m_commands for availability, and the constructor body registers actions on it.
TF_MainForm::TF_MainForm(Prompt& prompt, QWidget* parent)
    : QMainWindow(parent), RzStatusPane_Rj(new QLabel(this)), RzStatusPane_Admin(new QLabel(this)),
      RzClockStatus1(new StatusClock(this)),
      RzStatusPane_Btns(new QLabel(QStringLiteral("按F2键锁定屏幕"), this)),
      RzStatusPane_Help(new ClickLabel(this)), Timer1(new QTimer(this)),
      TimerBackUp(new QTimer(this)), m_prompt(prompt),
      m_commands(new CommandRunner(prompt, this, this)),
      m_login(&windowOnce(F_Login, this, prompt)) {
    setObjectName(QStringLiteral("F_MainForm"));
    F_MainForm = this;
    m_commands->registerAction(kCmdSwitchOperator, [this] { switchOperator(); });
    m_commands->registerAction(kCmdExit, [this] { close(); });
    registerWindows(*m_commands);
    // When the data is replaced, the status panes, the scan-to-pay buttons and the backup timer
    // are brought in line with the new data.
    adminHooks().dataReplaced = [this] {
        showLoginContext();
        updateScanPayButtons();
        armBackupTimer();
    };
    // A window may have changed the backup settings (the backup window's save).
    connect(m_commands, &CommandRunner::windowShown, this,
            commandSlot(this, &TF_MainForm::armBackupTimer));

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot timer started with 200 ms after each accepted login, so the start-up windows
    // open only after the window is showing.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, commandSlot(this, &TF_MainForm::Timer1Timer));
    TimerBackUp->setObjectName(QStringLiteral("TimerBackUp"));
    // Repeating timer whose interval is set only by armBackupTimer.
    connect(TimerBackUp, &QTimer::timeout, this, commandSlot(this, &TF_MainForm::TimerBackUpTimer));

    auto* central = new Background(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBar());
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(buildLeftRail());
    auto* centre = new QVBoxLayout;
    centre->setContentsMargins(24, 16, 24, 16);
    // Turns a list of Latin-1 button names into the QStringList that buildPanel takes for one row.
    auto row = [](std::initializer_list<const char*> names) {
        QStringList list;
        for (const char* n : names)
            list.append(QString::fromLatin1(n));
        return list;
    };
    centre->addWidget(buildPanel(1, QStringLiteral("入库管理"),
                                 {row({"btn_Menu1_Btn1", "btn_Menu1_Btn2", "btn_Menu1_Btn3"}),
                                  row({"img_Menu1_Cangku"}),
                                  row({"btn_Menu1_Btn5", "btn_Menu1_Btn4", "btn_Menu1_Btn6"})}));
    centre->addWidget(buildPanel(2, QStringLiteral("出库管理"),
                                 {row({"btn_Menu2_Btn1", "btn_Menu2_Btn4", "btn_Menu2_Btn6"}),
                                  row({"img_Menu2_Cangku"}),
                                  row({"btn_Menu2_Btn5", "btn_Menu2_Btn2", "btn_Menu2_Btn7"})}));
    centre->addWidget(
        buildPanel(3, QStringLiteral("库存管理"),
                   {row({"btn_Menu3_Btn1", "btn_Menu3_Btn3"}), row({"img_Menu3_Cangku"}),
                    row({"btn_Menu3_Btn4", "btn_Menu3_Btn6"})}));
    // The twins are interleaved with their originals, so whichever one of each pair
    // updateScanPayButtons leaves visible takes the same place in the row.
    centre->addWidget(buildPanel(
        4, QStringLiteral("统计报表"),
        {row({"btn_Menu4_Btn1_1", "btn_Menu4_Btn1", "btn_Menu4_Btn2_1", "btn_Menu4_Btn2",
              "btn_Menu4_Btn5_1", "btn_Menu4_Btn5", "btn_Menu4_Btn8"}),
         row({"img_Menu4_Cangku"}),
         row({"btn_Menu4_Btn3", "btn_Menu4_Btn4", "btn_Menu4_Btn6", "btn_Menu4_Btn7"})}));
    centre->addWidget(buildPanel(5, QStringLiteral("往来帐款"),
                                 {row({"btn_Menu8_Btn1", "btn_Menu8_Btn2", "btn_Menu8_Btn3"}),
                                  row({"img_Menu8_Cangku"}),
                                  row({"btn_Menu8_Btn4", "btn_Menu8_Btn5", "btn_Menu8_Btn6"})}));
    centre->addWidget(buildPanel(6, QStringLiteral("基础资料与系统维护"),
                                 {row({"btn_Menu6_Btn1", "btn_Menu6_Btn2", "btn_Menu6_Btn3",
                                       "btn_Menu6_Btn8", "btn_Menu6_Btn9"}),
                                  row({"btn_Menu6_Btn6", "btn_Menu6_Btn7"}),
                                  row({"btn_Menu6_Btn5", "btn_Menu6_Btn4", "btn_Menu6_BtnC",
                                       "btn_Menu6_BtnB", "btn_Menu6_Right4"})}));
    // Stretch 1 gives the centre all free width, because both rails have fixed widths.
    middle->addLayout(centre, 1);
    middle->addWidget(buildRightRail());
    outer->addLayout(middle, 1);
    setCentralWidget(central);
    buildStatusBar();

    // Window shortcuts: F1 opens the local help file, and F2 runs the screen lock command. Esc
    // closes the window through closeEvent, and therefore through the exit confirmation.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, commandSlot(this, &TF_MainForm::openHelpFile));
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this,
            commandSlot([this] { m_commands->run(kCmdScreenLock); }));
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, commandSlot(this, &QWidget::close));

    // All six panels were added visible. Choosing panel 1 hides the other five and sets the rail
    // shortcuts for panel 1.
    menuBtnClick(1);
    resize(1200, 760);
}

QToolButton* TF_MainForm::makeCommandButton(const QString& name, QSize tile, int iconSize,
                                            bool withCaption) {
    // A name with no command still becomes a button, without icon or tooltip. Clicking it still
    // passes the name to the runner.
    const Command* command = findCommand(name);
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setStyleSheet(kButtonStyle);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    if (command) {
        b->setIcon(commandPicture(command->icon, withCaption ? command->caption : QString(), tile,
                                  iconSize));
        b->setToolTip(command->caption);
        b->setAccessibleName(command->caption);
    }
    // commandPicture is given the whole tile size, and the button shows its icon at that size, not
    // at iconSize.
    b->setIconSize(tile);
    b->setEnabled(m_commands->isAvailable(name));
    connect(b, &QToolButton::clicked, this, commandSlot([this, name] { m_commands->run(name); }));
    // The name is the key used by button(), menuBtnClick and updateScanPayButtons. Each name is
    // used only once across the layouts built here.
    m_buttons.insert(name, b);
    return b;
}

QWidget* TF_MainForm::buildTopBar() {
    auto* bar = new Band(this, QColor(0x2a, 0x6f, 0xbd), QColor(0x12, 0x47, 0x8a));
    bar->setObjectName(QStringLiteral("RzPanel_Top"));
    bar->setFixedHeight(84);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 4, 12, 4);
    auto* title = new QLabel(bar);
    title->setObjectName(QStringLiteral("img_top_left"));
    // The brand and version are escaped because the label renders rich text.
    title->setText(QStringLiteral("<span style='font-size:26px; font-weight:bold; color:white'>%1"
                                  "进销存管理系统</span>"
                                  "<span style='font-size:14px; color:#cfe0f5'>  %2</span>")
                       .arg(brandWord.toHtmlEscaped(), versionText.toHtmlEscaped()));
    layout->addWidget(title);
    layout->addStretch();
    for (const char* name : {"btn_Bqjl", "btn_ModiPwd", "btn_Rjbz", "btn_Login", "btn_Tcxt"})
        layout->addWidget(makeCommandButton(QString::fromLatin1(name), kTopTile, kSmallIcon));
    return bar;
}

QWidget* TF_MainForm::buildLeftRail() {
    auto* rail = new Band(this, QColor(0x1c, 0x55, 0x9c), QColor(0x0e, 0x33, 0x66));
    rail->setObjectName(QStringLiteral("RzPanel_Left"));
    rail->setFixedWidth(124);
    auto* layout = new QVBoxLayout(rail);
    layout->setContentsMargins(8, 16, 8, 16);
    layout->setSpacing(10);
    struct PanelButton {
        const char* caption;
        const char* icon;
    };
    const PanelButton buttons[] = {
        {"入库管理", "document-open"},          {"出库管理", "document-send"},
        {"库存管理", "x-package-repository"},   {"统计报表", "x-office-spreadsheet"},
        {"往来帐款", "accessories-calculator"}, {"基础资料", "preferences-system"}};
    // Buttons are numbered 1..6 to match the panel numbers passed to buildPanel. Auto-exclusive
    // means checking one unchecks the others in the rail.
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(rail);
        b->setObjectName(QStringLiteral("menu%1_btn").arg(i + 1));
        b->setText(QString::fromUtf8(buttons[i].caption));
        b->setIcon(themeIcon(QString::fromLatin1(buttons[i].icon)));
        b->setIconSize(QSize(kSmallIcon, kSmallIcon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setFixedSize(108, 72);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral(
            "QToolButton { color: white; font-size: 14px; border: none; border-radius: 8px; }"
            "QToolButton:hover { background: rgba(255,255,255,40); }"
            "QToolButton:checked { background: rgba(255,255,255,70); font-weight: bold; }"));
        const int panelNo = i + 1;
        connect(b, &QToolButton::clicked, this,
                commandSlot([this, panelNo] { menuBtnClick(panelNo); }));
        m_panelButtons.insert(panelNo, b);
        layout->addWidget(b);
    }
    layout->addStretch();
    return rail;
}

QWidget* TF_MainForm::buildRightRail() {
    auto* rail = new QWidget(this);
    rail->setObjectName(QStringLiteral("RzPanel_Right"));
    rail->setFixedWidth(120);
    rail->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(rail);
    layout->setContentsMargins(8, 16, 12, 16);
    layout->setSpacing(6);
    // Every shortcut is created once. Which ones are visible is decided per panel in menuBtnClick.
    for (const RailRow& r : kRail)
        layout->addWidget(makeCommandButton(QString::fromLatin1(r.name), kRailTile, kSmallIcon), 0,
                          Qt::AlignHCenter);
    layout->addStretch();
    return rail;
}

QWidget* TF_MainForm::buildPanel(int n, const QString& title, const QList<QStringList>& rows) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("RzPanel_Menu%1").arg(n));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(title, panel);
    heading->setStyleSheet(
        QStringLiteral("font-size: 20px; font-weight: bold; color: #12478a; padding: 4px 0;"));
    layout->addWidget(heading);
    layout->addStretch();
    for (const QStringList& names : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(28);
        line->addStretch();
        for (const QString& name : names) {
            // The "img_" prefix alone chooses the large stock tile and icon.
            const bool stock = name.startsWith(QLatin1String("img_"));
            line->addWidget(makeCommandButton(name, stock ? kStockTile : kPanelTile,
                                              stock ? kStockIcon : kPanelIcon));
        }
        line->addStretch();
        layout->addLayout(line);
        layout->addSpacing(18);
    }
    layout->addStretch();
    m_panels.insert(n, panel);
    return panel;
}

void TF_MainForm::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("RzPanel_Foot"));
    RzStatusPane_Rj->setObjectName(QStringLiteral("RzStatusPane_Rj"));
    RzStatusPane_Admin->setObjectName(QStringLiteral("RzStatusPane_Admin"));
    RzClockStatus1->setObjectName(QStringLiteral("RzClockStatus1"));
    RzStatusPane_Btns->setObjectName(QStringLiteral("RzStatusPane_Btns"));
    RzStatusPane_Help->setObjectName(QStringLiteral("RzStatusPane_Help"));
    for (QLabel* pane : {RzStatusPane_Rj, RzStatusPane_Admin, RzClockStatus1})
        pane->setMinimumWidth(180);
    RzStatusPane_Help->setCursor(Qt::PointingHandCursor);
    // The cast holds because the constructor created RzStatusPane_Help as a ClickLabel.
    static_cast<ClickLabel*>(RzStatusPane_Help)->onClick = [this] { RzStatusPane_HelpClick(); };
    bar->addWidget(RzStatusPane_Rj);
    bar->addWidget(RzStatusPane_Admin);
    bar->addWidget(RzClockStatus1);
    bar->addWidget(RzStatusPane_Help, 1);
    bar->addPermanentWidget(RzStatusPane_Btns);
    RzStatusPane_Rj->setText(brandWord + QStringLiteral("软件"));
    RzStatusPane_Help->setText(QStringLiteral("按F1键查看帮助文档  ") + makerWebAddress);
}

void TF_MainForm::menuBtnClick(int n) {
    // Panel numbers other than 1..6 are ignored. This also keeps the n-1 index into shown[] within
    // its six entries.
    if (!m_panels.contains(n))
        return;
    m_panel = n;
    // Hide before showing, so the window never has to hold two panels at once.
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
        if (it.key() != n)
            it.value()->hide();
    // Shortcuts not meant for panel n are hidden before anything is shown. For example, on a
    // switch to panel 6, Right1 to Right5 hide, then Right6, Right7, Right8 and RightA show.
    for (const RailRow& r : kRail)
        if (QToolButton* b = m_buttons.value(QString::fromLatin1(r.name)); b && !r.shown[n - 1])
            b->hide();
    // Refreshed here because panel 4's buttons must reflect the current scan-to-pay parameter
    // before the panel becomes visible.
    updateScanPayButtons();
    m_panels.value(n)->show();
    for (const RailRow& r : kRail)
        if (QToolButton* b = m_buttons.value(QString::fromLatin1(r.name)); b && r.shown[n - 1])
            b->show();
    // Checked here too, so the rail also follows when a panel is chosen from code, as the
    // constructor does.
    if (QToolButton* b = m_panelButtons.value(n))
        b->setChecked(true);
}

void TF_MainForm::updateScanPayButtons() {
    // When scanPay is true, for example, btn_Menu4_Btn1, Btn2 and Btn5 hide, and their _1 twins
    // and Btn8 show.
    const bool scanPay = toBool(paraScanPay);
    auto setShown = [this](const auto& names, bool shown) {
        for (const char* name : names)
            if (QToolButton* b = m_buttons.value(QString::fromLatin1(name)))
                b->setVisible(shown);
    };
    // Hide before showing, as for the panels.
    if (scanPay)
        setShown(kWithoutScanPay, false);
    else
        setShown(kWithScanPay, false);
    // The set hidden just above is hidden again, which changes nothing. Only the other set becomes
    // visible.
    setShown(kWithoutScanPay, !scanPay);
    setShown(kWithScanPay, scanPay);
}

bool TF_MainForm::startUp() {
    setWindowTitle(brandWord + QStringLiteral("进销存管理系统 ") + versionText);
    RzStatusPane_Rj->setText(brandWord + QStringLiteral("软件"));
    // The stored skin is the jxc_skin row with the lowest id. It is applied before the login only
    // when a skin hook is installed.
    if (skinHooks().changeSkin)
        skinHooks().changeSkin(
            getScalar(QStringLiteral("select skin_name from jxc_skin order by id limit 1")));
    const int result = m_login->exec();
    // All three checks must pass. A dialog accepted while the parameters ask the program to end
    // still makes this return false.
    if (result != QDialog::Accepted || m_login->endRequested() ||
        m_login->loginAccepted() != QLatin1String("1"))
        return false;
    showLoginContext();
    // The timer fires once the event loop runs, after FormActivate below has shown the window.
    Timer1->start(200);
    return FormActivate();
}

bool TF_MainForm::FormActivate() {
    // Dates are formatted by the program itself as yyyy-MM-dd: there is no system date format
    // to force here.
    if (!loadParameters(m_prompt))
        return false;
    RzStatusPane_Help->setText(QStringLiteral("按F1键查看帮助文档  ") + makerWebAddress);
    // These two values are cleared so that nothing left from an earlier activation carries into
    // the new session.
    resetDocDate.clear();
    returnSourceDocNo.clear();
    showParameters();
    // From here on, activation changes reread the parameters through reactivate.
    m_activated = true;
    // Setting the geometry first gives the window the screen's available area as its normal size,
    // so it keeps that size when un-maximised.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    return true;
}

void TF_MainForm::reactivate() {
    // Does nothing before the first FormActivate or once the program is ending, because endProgram
    // and closeEvent set m_ending.
    if (!m_activated || m_ending)
        return;
    // When the previous attempt failed, this activation is skipped once and the flag is cleared.
    if (std::exchange(m_reloadFailed, false))
        return;
    // Set before reading. An activation raised when loadParameters' error message closes then
    // finds the flag set and reads nothing.
    m_reloadFailed = true;
    if (!loadParameters(m_prompt)) {
        endProgram();
        return;
    }
    m_reloadFailed = false;
    showParameters();
}

void TF_MainForm::showParameters() {
    setWindowTitle(mainWindowTitle());
    updateScanPayButtons();
    armBackupTimer();
}

void TF_MainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Only becoming active counts, not losing focus. The reload runs through runCommand.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        runCommand([this] { reactivate(); });
}

void TF_MainForm::showLoginContext() {
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + operatorName);
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + accountSetName);
}

void TF_MainForm::armBackupTimer() {
    // With automatic backup off, returns without touching the timer.
    if (!toBool(autoBackup))
        return;
    const int ms = backupIntervalMs(backupHours);
    if (ms <= 0) {
        TimerBackUp->stop();
        return;
    }
    // Re-arming with an unchanged interval keeps the countdown. For example, a timer armed an hour
    // ago still fires at its original time, even though every shown window calls this.
    if (TimerBackUp->isActive() && TimerBackUp->interval() == ms)
        return;
    TimerBackUp->start(ms);
}

void TF_MainForm::Timer1Timer() {
    // Timer1 is single-shot, so this stop only makes sure it is off whatever started it.
    Timer1->stop();
    // The month-end balances the movement reports read (when a new month began, or the set
    // was made or upgraded), built in the background while the operator starts.
    runCommand([] { MonthBalances::startBuilding(); });
    // Tip of the day first, then the reminders. Each opens only as its own parameter allows.
    if (startupWindowWanted(paraShowTips))
        m_commands->run(kCmdTipOfDay);
    // Today's reminders unless switched off, as the tip (an empty value counts as on).
    if (startupWindowWanted(paraShowReminders))
        m_commands->run(kCmdReminders);
}

void TF_MainForm::TimerBackUpTimer() {
    // Not while the operator's long work runs (a settlement, a recompute): a minute later.
    if (LongWork::running()) {
        // This extra single shot retries every 60 seconds. Meanwhile the repeating TimerBackUp
        // keeps counting on its own interval.
        QTimer::singleShot(60 * 1000, this, commandSlot(this, &TF_MainForm::TimerBackUpTimer));
        return;
    }
    runBackup(m_prompt);
}

void TF_MainForm::switchOperator() {
    const int result = [this] {
        // dialogMode is "hb" only for the duration of exec. The handoff restores it when the
        // lambda returns.
        const ScopedHandoff mode(dialogMode, QStringLiteral("hb"));
        return m_login->exec();
    }();
    // A Cancel during the switch still sets loginAccepted to "1". Any other value, or an end
    // request from the parameters, ends the program.
    if (m_login->endRequested() || m_login->loginAccepted() != QLatin1String("1")) {
        endProgram();
        return;
    }
    if (result != QDialog::Accepted) {
        // Cancelled: the login window has connected whatever set it listed first; go back to
        // the set still logged in.
        if (currentDatabaseFile() != dbFileName)
            connectDatabase(dbFileName);
    }
    showLoginContext();
    // Read in both cases: after a new login for the new set, and after a cancel for the restored
    // one.
    if (!loadParameters(m_prompt)) {
        endProgram();
        return;
    }
    showParameters();
    // Only a new login gets the start-up windows and the month-end balance build. A cancelled
    // switch does not.
    if (result == QDialog::Accepted)
        Timer1->start(200);
}

void TF_MainForm::RzStatusPane_HelpClick() {
    QDesktopServices::openUrl(QUrl(makerWebAddress));
}

void TF_MainForm::openHelpFile() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(programDir() + QStringLiteral("/readme.htm")));
}

void TF_MainForm::endProgram() {
    // m_ending lets closeEvent skip the confirmation and keeps reactivate from reading parameters
    // while the program ends.
    m_ending = true;
    QCoreApplication::exit(0);
}

void TF_MainForm::closeEvent(QCloseEvent* event) {
    if (!m_ending) {
        // A refused confirmation keeps the window open. A confirmed one sets m_ending so that no
        // later event asks again.
        if (!confirmExit(m_prompt)) {
            event->ignore();
            return;
        }
        m_ending = true;
    }
    event->accept();
    // Ends the event loop with code 0, whether the close came from a confirmed exit or from
    // endProgram.
    QCoreApplication::exit(0);
}
