#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class QRadioButton;

// 选择打印单据样式: the template a sale or a purchase receipt prints with.
class TF_PrinSele : public QDialog {
    Q_OBJECT
public:
    explicit TF_PrinSele(QWidget* parent = nullptr);

    // Shows the chooser modally for a print kind ("spxs", "cgjh") and returns the template
    // chosen, which is also the one the documents print with until the parameters reload.
    QString choose(const QString& kind);
    void FormActivate(const QString& kind);

    QRadioButton* rPrin1;
    QRadioButton* rPrin2;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    QString m_kind;
};

extern QPointer<TF_PrinSele> F_PrinSele;
