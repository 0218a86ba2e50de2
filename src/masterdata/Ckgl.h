#pragma once

#include <QDialog>
#include <QPointer>

class MasterListFrame;
class MasterSearchDialog;

// The warehouse list ("仓库管理"): quick and advanced searches run as statements over
// jxc_ckxx with the texts bound; add, modify, delete and print.
class TF_Ckgl : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl(QWidget* parent = nullptr);

    void FormActivate();
    void search2Value();
    void command(const QString& name);

    MasterListFrame* frame;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void requery(const QString& focusSn);
    QString currentSn() const;

    MasterSearchDialog* m_search = nullptr;
};

extern QPointer<TF_Ckgl> F_Ckgl;
