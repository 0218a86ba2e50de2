#pragma once

#include "masterdata/classes/GoodsClassTree.h"

#include <QTreeView>

class Prompt;

// The goods class tree as the windows show it (DBTreeView): leaves and branches with their
// own images, the selected class drawn bold and red. Optionally editable: names are then
// edited in place, and addClass / deleteClass / renameCurrent carry out the class menu.
class ClassTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit ClassTreeView(QWidget* parent = nullptr);

    GoodsClassModel* classModel() const { return m_model; }
    void setEditable(bool editable);

    // Reads the classes again; the root is expanded with all its descendants and selected.
    void reload();
    // Reads the classes again, keeping the selected class when it still exists.
    void refresh();
    GoodsClass currentClass() const;
    bool hasCurrent() const { return currentIndex().isValid(); }
    bool selectKey(int key);
    void selectRoot();
    // The n-th node in tree order (0 the root): the dialogs start on the second.
    void selectNth(int n);
    // The first class without sub-classes after the root (the goods lists start on it).
    void selectFirstLeaf();

    // The class menu: true when the tree changed.
    bool addClass(Prompt& prompt);
    bool deleteClass(Prompt& prompt);
    void renameCurrent();
    // Dragging a class onto another one (classDropped); off by default.
    void setDragMode(bool on);
    bool dragMode() const { return m_drag; }

signals:
    void classClicked(const GoodsClass& c);
    void classDoubleClicked(const GoodsClass& c);
    // The name of a class was edited in place.
    void classRenamed(const GoodsClass& c);
    void classDropped(int sourceKey, int targetKey);

protected:
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    GoodsClassModel* m_model;
    bool m_drag = false;
};
