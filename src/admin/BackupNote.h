#pragma once

#include <QFrame>
#include <QLabel>

class QPushButton;

// The little note picture of the backup windows and the panel it opens, which explains how
// the automatic-backup interval is counted.
class BackupNotePicture : public QLabel {
    Q_OBJECT
public:
    explicit BackupNotePicture(QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class BackupNotePanel : public QFrame {
    Q_OBJECT
public:
    // Lies over window, inset by the margins, and follows the window's size.
    BackupNotePanel(QWidget* window, const QMargins& inset);

    // Clicking the picture shows the panel over its window.
    void openFrom(BackupNotePicture* picture);
    // Esc closes the panel before its window: hides the panel when it is shown, and says
    // whether it was.
    bool closeIfShown();

    QPushButton* btnClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins m_inset;
};
