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
    explicit BackupNotePanel(QWidget* parent);

    // Clicking the picture shows the panel over its window.
    void openFrom(BackupNotePicture* picture);

    QPushButton* btnClose;
};
