#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The short-code editor of the supplier and customer lists. The opener sets the party and shows
// it; an accepted run (保存, F5) hands the typed code back through code().
class TF_Ghsgl_Jm : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Jm(QWidget* parent = nullptr);

    void setParty(const QString& name, const QString& shortCode);
    QString code() const;

    void btnSaveClick();
    void btnExitClick();

    QLabel* lName;
    QLineEdit* tjm;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern QPointer<TF_Ghsgl_Jm> F_Ghsgl_Jm;
