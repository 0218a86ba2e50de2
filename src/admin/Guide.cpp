/*
 * Builds the five-step first-use wizard as five frames in a stacked widget. Each frame has a
 * painted step list on the left and, on the right, a title, the step's content, a footer and a
 * button row. Stack index is always step minus one, because the constructor adds the panels in
 * order; currentStep and showStep both depend on this. showEvent runs FormActivate, which resets
 * the titles and default choices and returns to step 1. The forward handlers call
 * readGuideCompany, saveGuideCompany and runGuideClearing, and move on only when those succeed.
 */
#include "admin/Guide.h"

#include "admin/Admin.h"
#include "admin/AdminHooks.h"
#include "admin/Backup2.h"
#include "admin/GuideLogic.h"
#include "admin/ProgressWindow.h"
#include "admin/Xtcs.h"
#include "dataaccess/ProductInfo.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"
#include "platform/widgets/Backdrop.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QPointer<TF_Guide> F_Guide;

namespace {

// The captions StepList paints, indexed by step minus one; the five entries match its five-row
// loop and the five panels.
const char* const kSteps[] = {"第一步：使用方式", "第二步：单位信息", "第三步：清理数据",
                              "第四步：基本信息", "第五步：建立库存"};

// The step list on the left of each panel, the current step marked.
class StepList : public QWidget {
public:
    // The fixed width leaves the rest of the 704-pixel dialog to each panel's right-hand column.
    StepList(int current, QWidget* parent) : QWidget(parent), m_current(current) {
        setFixedWidth(170);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintBackdrop(p, rect(),
                      {.top = QColor(0x2a, 0x6f, 0xbd), .bottom = QColor(0x0d, 0x35, 0x6b)});
        QFont f = font();
        f.setPixelSize(14);
        for (int i = 0; i < 5; ++i) {
            // Row i starts 40 + 48·i pixels down and is 34 high, leaving 14-pixel gaps. For
            // example, step 3 (i = 2) spans y 136 to 170.
            const QRect row(12, 40 + i * 48, width() - 24, 34);
            // m_current is 1-based while i is 0-based, so step 1 highlights row 0.
            const bool now = i + 1 == m_current;
            if (now) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 60));
                p.drawRoundedRect(row, 6, 6);
            }
            // The one font object is reused for every row, so bold must be set again on each pass
            // or it would carry over to the rows after the current one.
            f.setBold(now);
            p.setFont(f);
            p.setPen(now ? Qt::white : QColor(0xc8, 0xdc, 0xf2));
            p.drawText(row.adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromUtf8(kSteps[i]));
        }
    }

private:
    int m_current;
};

// Sets the object name so the radio can be found by name.
QRadioButton* radio(QWidget* parent, const char* name, const QString& caption) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QLabel* stepNote(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #12478a; font-weight: bold;"));
    label->setWordWrap(true);
    return label;
}

} // namespace

// stepContent creates and stores every member widget, so it must run before any connect that uses
// those members.
TF_Guide::TF_Guide(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Guide"), QStringLiteral("使用向导"));
    setFixedSize(704, 368);

    panels = new QStackedWidget(this);
    btnOK1 = namedButton(this, QStringLiteral("btnOK1"), QStringLiteral("确定"));
    // btnOK1 is passed in as the forward button, so buildStep neither creates nor connects one for
    // step 1; its click is wired below.
    RzPanel1 = buildStep(1, stepContent(1), btnOK1);
    RzPanel2 = buildStep(2, stepContent(2), nullptr);
    RzPanel3 = buildStep(3, stepContent(3), nullptr);
    RzPanel4 = buildStep(4, stepContent(4), nullptr);
    RzPanel5 = buildStep(5, stepContent(5), nullptr);
    for (QFrame* f : {RzPanel1, RzPanel2, RzPanel3, RzPanel4, RzPanel5})
        panels->addWidget(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panels);

    connect(btnOK1, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnOK1Click));
    // rUse exists only once stepContent(1) has run. The label reads "下一步" while the wizard will
    // continue and "确定" while the rData choice will simply close it.
    connect(rUse, &QRadioButton::toggled, this, commandSlot([this](bool use) {
                btnOK1->setText(use ? QStringLiteral("下一步") : QStringLiteral("确定"));
            }));
}

// Each case stores its widgets in the member pointers and runs once per construction. A step
// outside 1 to 5 yields an empty widget holding only the stretch.
QWidget* TF_Guide::stepContent(int step) {
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    switch (step) {
    case 1: {
        v->addWidget(stepNote(w, QStringLiteral("注：第一步，选择使用方式")));
        rData = radio(w, "rData", QStringLiteral("我要使用软件自带的数据来熟悉它的功能"));
        rUse = radio(w, "rUse", QStringLiteral("我要正式使用本系统，并进行系统初始化"));
        v->addSpacing(10);
        v->addWidget(rData);
        v->addWidget(rUse);
        break;
    }
    case 2: {
        v->addWidget(stepNote(w, QStringLiteral("注：第二步，填写用户信息(用户可以不填写)！")));
        tname = namedEdit(w, QStringLiteral("tname"), 32);
        tjc = namedEdit(w, QStringLiteral("tjc"), 32);
        ttele = namedEdit(w, QStringLiteral("ttele"), 32);
        taddress = namedEdit(w, QStringLiteral("taddress"), 128);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("公司全名："), tname);
        form->addRow(QStringLiteral("公司简称："), tjc);
        form->addRow(QStringLiteral("联系电话："), ttele);
        form->addRow(QStringLiteral("联系地址："), taddress);
        v->addLayout(form);
        break;
    }
    case 3: {
        v->addWidget(stepNote(w, QStringLiteral("注：第三步，清除当前数据库中的数据！")));
        auto* remind = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("提醒："), w);
        label->setStyleSheet(QStringLiteral("color: #b00000;"));
        btnUrl = namedButton(w, QStringLiteral("btnUrl"), QStringLiteral("对数据库进行备份"));
        btnUrl->setFlat(true);
        btnUrl->setCursor(Qt::PointingHandCursor);
        btnUrl->setStyleSheet(
            QStringLiteral("QPushButton { color: #0645ad; text-decoration: underline; "
                           "border: none; padding: 0; }"));
        remind->addWidget(label);
        remind->addWidget(btnUrl);
        remind->addStretch();
        v->addLayout(remind);
        rClear1 = radio(
            w, "rClear1",
            QStringLiteral("我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。"));
        rClear2 = radio(
            w, "rClear2",
            QStringLiteral("我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。"));
        rClear3 = radio(w, "rClear3",
                        QStringLiteral("我需要保留供货商、客户、操作员信息，其它的都清除。"));
        rClear4 = radio(w, "rClear4", QStringLiteral("跳出该步骤，不清除任何数据。"));
        // The four radios share the parent w and Qt radios are auto-exclusive by default, so at
        // most one is checked, which btnNext3Click's chain relies on.
        for (QRadioButton* r : {rClear1, rClear2, rClear3, rClear4})
            v->addWidget(r);
        connect(btnUrl, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnUrlClick));
        break;
    }
    case 4: {
        v->addWidget(stepNote(
            w, QStringLiteral("注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！")));
        btnSet1 = namedButton(w, QStringLiteral("btnSet1"), QStringLiteral("（1）设置操作员"));
        btnSet2 = namedButton(w, QStringLiteral("btnSet2"), QStringLiteral("（2）设置供货商信息"));
        btnSet3 = namedButton(w, QStringLiteral("btnSet3"), QStringLiteral("（3）设置客户信息"));
        btnSet6 = namedButton(w, QStringLiteral("btnSet6"), QStringLiteral("（4）设置商品信息"));
        btnSet7 = namedButton(w, QStringLiteral("btnSet7"), QStringLiteral("（5）系统参数设置"));
        auto* grid = new QGridLayout;
        int i = 0;
        // Places two buttons per row: i = 0 to 4 gives cells (0,0), (0,1), (1,0), (1,1), (2,0), so
        // the fifth button sits alone on row 2.
        for (QPushButton* b : {btnSet1, btnSet2, btnSet3, btnSet6, btnSet7}) {
            b->setMinimumHeight(34);
            grid->addWidget(b, i / 2, i % 2);
            ++i;
        }
        v->addSpacing(8);
        v->addLayout(grid);
        connect(btnSet1, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnSet1Click));
        connect(btnSet2, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnSet2Click));
        connect(btnSet3, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnSet3Click));
        connect(btnSet6, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnSet6Click));
        connect(btnSet7, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnSet7Click));
        break;
    }
    case 5: {
        // Step 5's option is kept in no member and starts checked; btnNext5Click does not read it
        // and only accepts.
        auto* option =
            radio(w, "rCgjh", QStringLiteral("我有新的采购业务，进行商品采购开单操作。"));
        option->setChecked(true);
        v->addSpacing(10);
        v->addWidget(option);
        break;
    }
    default:
        break;
    }
    v->addStretch();
    return w;
}

// Wraps a step's content in a frame, adding the step list, title, footer and buttons. Object names
// carry the step number, and every title goes into m_titles so FormActivate can set its text.
QFrame* TF_Guide::buildStep(int step, QWidget* content, QPushButton* next) {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("RzPanel%1").arg(step));
    auto* title = new QLabel(frame);
    title->setObjectName(QStringLiteral("LTop%1").arg(step));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #12478a;"));
    m_titles.append(title);
    auto* foot = new QLabel(frame);
    foot->setObjectName(step == 1 ? QStringLiteral("lFoot1") : QStringLiteral("LFoot%1").arg(step));
    foot->setWordWrap(true);
    foot->setStyleSheet(QStringLiteral("color: #5a6b80;"));
    foot->setText(QStringLiteral("注：本向导适用于刚接触") + brandWord +
                  QStringLiteral("软件的用户。目的在于为用户展现软件的设置及使用顺序。"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Step 1 gets no previous button.
    if (step > 1) {
        auto* prev =
            namedButton(frame, QStringLiteral("btnPrev%1").arg(step), QStringLiteral("上一步"));
        connect(prev, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnPrevClick));
        buttons->addWidget(prev);
    }
    // When no forward button is passed, one is created ("完成" on step 5) and wired by step number.
    // The default branch serves step 5.
    if (!next) {
        next = namedButton(frame, QStringLiteral("btnNext%1").arg(step),
                           step == 5 ? QStringLiteral("完成") : QStringLiteral("下一步"));
        switch (step) {
        case 2:
            connect(next, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnNext2Click));
            break;
        case 3:
            connect(next, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnNext3Click));
            break;
        case 4:
            connect(next, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnNext4Click));
            break;
        default:
            connect(next, &QPushButton::clicked, this, commandSlot(this, &TF_Guide::btnNext5Click));
            break;
        }
    }
    // Reparents a passed-in button (btnOK1 starts as a child of the dialog) into this frame, so it
    // shows and hides with panel 1 only.
    next->setParent(frame);
    buttons->addWidget(next);
    auto* cancel =
        namedButton(frame, QStringLiteral("btnCancel%1").arg(step), QStringLiteral("取消(Esc)"));
    // Every panel's cancel button rejects the whole dialog, whatever the step.
    connect(cancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    buttons->addWidget(cancel);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(24, 18, 24, 14);
    right->addWidget(title);
    right->addSpacing(10);
    right->addWidget(content, 1);
    right->addWidget(foot);
    right->addLayout(buttons);
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(new StepList(step, frame));
    h->addLayout(right, 1);
    return frame;
}

// Runs FormActivate on each showing, so reopening the wizard starts again at step 1 with default
// choices.
void TF_Guide::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Guide::FormActivate() {
    for (QLabel* t : std::as_const(m_titles))
        t->setText(QStringLiteral("欢迎使用") + brandWord + QStringLiteral("进销存管理系统"));
    // Checking rData unchecks rUse, which emits toggled(false) and sets the label. The next line
    // also sets the label directly, because no toggle fires when rData is already checked.
    rData->setChecked(true);
    btnOK1->setText(QStringLiteral("确定"));
    rClear1->setChecked(true);
    showStep(1);
}

int TF_Guide::currentStep() const {
    // Relies on panel index = step − 1, e.g. index 2 reports step 3.
    return panels->currentIndex() + 1;
}

void TF_Guide::showStep(int step) {
    panels->setCurrentIndex(step - 1);
}

// The rData choice closes the wizard as accepted. The rUse choice loads the stored company into
// step 2's fields first.
void TF_Guide::btnOK1Click() {
    if (rData->isChecked()) {
        accept();
        return;
    }
    setCompanyVaue();
    showStep(2);
}

void TF_Guide::setCompanyVaue() {
    const GuideCompany c = readGuideCompany();
    tname->setText(c.name);
    tjc->setText(c.shortName);
    ttele->setText(c.tele);
    taddress->setText(c.address);
}

// Stays on step 2 when saveGuideCompany refuses (an empty full name); no message is shown here.
void TF_Guide::btnNext2Click() {
    if (saveGuideCompany({tname->text(), tjc->text(), ttele->text(), taddress->text()}))
        showStep(3);
}

void TF_Guide::btnNext3Click() {
    // The numbers match runGuideClearing's options; with none of the first three checked, 4 (clear
    // nothing) is sent.
    const int option = rClear1->isChecked()   ? 1
                       : rClear2->isChecked() ? 2
                       : rClear3->isChecked() ? 3
                                              : 4;
    // The clearing runs as long work: the window paints and a progress window follows it.
    ProgressWindow clearing(this, ProgressWindow::Work::Clearing);
    // Stays on step 3 when the operator declines the confirmation.
    if (runGuideClearing(option, appPrompt(), clearing.progress()))
        showStep(4);
}

void TF_Guide::btnNext4Click() {
    showStep(5);
}

void TF_Guide::btnNext5Click() {
    accept();
}

void TF_Guide::btnPrevClick() {
    // Steps 2 to 5 always have a previous step; this guard keeps step 1 from going to index −1.
    if (currentStep() > 1)
        showStep(currentStep() - 1);
}

void TF_Guide::openWindow(const QString& window) {
    // A registered hook takes precedence and receives every window name.
    if (adminHooks().openWindow) {
        adminHooks().openWindow(window);
        return;
    }
    // Without the main window's command runner, only this library's own windows open.
    if (window == QLatin1String("F_Admin")) {
        // windowOnce creates the window once and reuses it; exec shows it modally over the wizard.
        windowOnce(F_Admin, this).exec();
    } else if (window == QLatin1String("F_Xtcs")) {
        windowOnce(F_Xtcs, this).exec();
    }
}

void TF_Guide::btnSet1Click() {
    openWindow(QStringLiteral("F_Admin"));
}

void TF_Guide::btnSet2Click() {
    openWindow(QStringLiteral("F_Ghsgl"));
}

void TF_Guide::btnSet3Click() {
    openWindow(QStringLiteral("F_Khgl"));
}

void TF_Guide::btnSet6Click() {
    openWindow(QStringLiteral("F_Spxxgl"));
}

void TF_Guide::btnSet7Click() {
    openWindow(QStringLiteral("F_Xtcs"));
}

void TF_Guide::btnUrlClick() {
    // Opens the backup window from step 3's link-styled button, so data can be backed up before
    // clearing.
    windowOnce(F_Backup2, this).exec();
}
