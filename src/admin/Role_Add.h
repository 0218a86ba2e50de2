#pragma once

#include "admin/RoleLogic.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// 增加角色: adds a role or modifies one, with the rights tree.
class TF_Role_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Role_Add(QWidget* parent = nullptr);

    // Shows the editor modally: mode "add", or "modi" on the role row id. True when saved.
    bool editRole(const QString& mode, qint64 id = 0);

    // Builds the tree and, to modify, ticks the rights of the role and shows its name.
    void setChkTree();
    void btnOKClick();

    // The ticks of the tree, group by group.
    RightTicks ticks() const;
    void setTicks(const RightTicks& ticks);

    QLineEdit* tname;
    QTreeWidget* chkTree;
    QCheckBox* chkSele;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    QString m_mode;
    qint64 m_id = 0;
};

extern QPointer<TF_Role_Add> F_Role_Add;
