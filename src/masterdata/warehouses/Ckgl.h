#pragma once

#include "masterdata/shared/MasterListWindow.h"

#include <QPointer>

// The warehouse list ("仓库管理"): quick and advanced searches run as statements over
// jxc_ckxx with the texts bound; add, modify, delete and print.
class TF_Ckgl : public MasterListWindow {
    Q_OBJECT
public:
    explicit TF_Ckgl(QWidget* parent = nullptr);

    void FormActivate() override;
    void search2Value();
    void command(const QString& name) override;

private:
    void requery(const QString& focusSn);
    QString currentSn() const;
};

extern QPointer<TF_Ckgl> F_Ckgl;
