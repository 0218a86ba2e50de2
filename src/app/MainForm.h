#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class CommandRunner;
class Prompt;
class QLabel;
class QTimer;
class QToolButton;
class TF_Login;

// The main window: six command panels chosen from the left rail, the right rail of
// shortcuts, the top bar, the status bar, the start-up and automatic-backup timers, the
// keys F1, F2 and Esc, and the confirmed exit.
class TF_MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_MainForm(Prompt& prompt, QWidget* parent = nullptr);

    // The first showing: the stored skin, then the login. False when the login was cancelled
    // or the program is to end; otherwise the window is activated and shown.
    bool startUp();
    // Runs once, after the start-up login: parameters, title, automatic backup, visible.
    bool FormActivate();
    // Each later time the window comes to the front (a window opened from it closed, the
    // operator switched back to the program): the parameters are read again, so that what
    // the settings window or another workstation changed shows in the title and applies.
    void reactivate();

    void menuBtnClick(int panel); // 1..6
    int currentPanel() const { return m_panel; }
    void Timer1Timer();
    void TimerBackUpTimer();
    // Switches the automatic-backup timer on with the stored hours when automatic backup is
    // on; a timer that runs with the same interval goes on counting.
    void armBackupTimer();
    void switchOperator();
    void RzStatusPane_HelpClick();
    void openHelpFile();

    CommandRunner& commands() { return *m_commands; }
    QToolButton* button(const QString& name) const { return m_buttons.value(name); }
    QWidget* panel(int n) const { return m_panels.value(n); }

    QLabel* RzStatusPane_Rj;
    QLabel* RzStatusPane_Admin;
    QLabel* RzClockStatus1; // a StatusClock
    QLabel* RzStatusPane_Btns;
    QLabel* RzStatusPane_Help;
    QTimer* Timer1;
    QTimer* TimerBackUp;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildLeftRail();
    QWidget* buildRightRail();
    QWidget* buildPanel(int n, const QString& title, const QList<QStringList>& rows);
    QToolButton* makeCommandButton(const QString& name, QSize tile, int iconSize,
                                   bool withCaption = true);
    void buildStatusBar();
    void showLoginContext();
    // The title, the scan-to-pay buttons and the backup timer as the parameters say.
    void showParameters();
    void updateScanPayButtons();
    void endProgram();

    Prompt& m_prompt;
    CommandRunner* m_commands;
    TF_Login* m_login;
    QHash<QString, QToolButton*> m_buttons;
    QHash<int, QWidget*> m_panels;
    QHash<int, QToolButton*> m_panelButtons;
    int m_panel = 1;
    bool m_ending = false;
    bool m_activated = false;
    // The last reading of the parameters on activation failed: the activation that follows
    // the closing of its error message reads nothing, so that the message cannot return
    // without end.
    bool m_reloadFailed = false;
};

extern QPointer<TF_MainForm> F_MainForm;
