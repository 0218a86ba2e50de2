#pragma once

#include "masterdata/classes/GoodsClassTree.h"

#include <QWidget>

class ClassTreeView;
class QLineEdit;
class QPushButton;

// The class panel of the stock reports: the goods class tree laid over the window under
// its read-only 商品类别 field, with 确定 and 退出; a click on the field shows it. 确定 (or a
// double-click) writes the class's name into the field, hides the panel and raises chosen.
// The report's class is the tree's current class (none while the root is current).
class ClassPanel : public QWidget {
    Q_OBJECT
public:
    ClassPanel(QLineEdit* field, QWidget* window);

    // Activation: the field emptied, the tree read again with its first leaf shown and the
    // root selected, the panel hidden.
    void reset();
    // gc_sn of the current class; empty for the root (every class).
    QString currentSn() const;
    void showPanel();

    ClassTreeView* tree;
    QPushButton* btnOK;
    QPushButton* btnCancel;

signals:
    void chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take();
    QLineEdit* m_field;
};
