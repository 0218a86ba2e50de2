/*
 * Tests windowOnce, which returns the window held in a QPointer and builds one under the given
 * parent only while the pointer is null. Deleting the window nulls the QPointer, so the next call
 * builds a new one. Extra arguments go to the window's constructor ahead of the parent, or a maker
 * receives the parent and returns the new window.
 */
#include "platform/widgets/WindowOnce.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window whose constructor takes a value before its parent.
class TitledDialog : public QDialog {
public:
    // Value first and parent last, the order in which windowOnce passes its arguments.
    TitledDialog(const QString& title, QWidget* parent) : QDialog(parent) { setWindowTitle(title); }
};

} // namespace

TEST(WindowOnce, MadeOnFirstUseKeptAfterAndMadeAgainOnceGone) {
    QWidget owner;
    QPointer<QDialog> kept;
    QDialog& first = windowOnce(kept, &owner);
    EXPECT_EQ(kept.data(), &first);
    EXPECT_EQ(first.parentWidget(), &owner);
    EXPECT_EQ(&windowOnce(kept, &owner), &first);
    delete kept.data();
    EXPECT_TRUE(kept.isNull());
    QDialog& second = windowOnce(kept, &owner);
    EXPECT_EQ(kept.data(), &second);
    EXPECT_EQ(second.parentWidget(), &owner);
}

TEST(WindowOnce, ConstructorArgumentsComeBeforeTheParent) {
    QWidget owner;
    QPointer<TitledDialog> kept;
    const QString title = QStringLiteral("增加商品");
    TitledDialog& dialog = windowOnce(kept, &owner, title);
    EXPECT_EQ(dialog.windowTitle(), title);
    EXPECT_EQ(dialog.parentWidget(), &owner);
    // Kept: later arguments make no second window.
    EXPECT_EQ(&windowOnce(kept, &owner, QStringLiteral("修改商品")), &dialog);
    // The title is unchanged, showing the later title never reached a constructor.
    EXPECT_EQ(dialog.windowTitle(), title);
}

TEST(WindowOnce, AMakerRunsOnlyWhileNoWindowIsKept) {
    QWidget owner;
    QPointer<QDialog> kept;
    int made = 0;
    const auto make = [&made](QWidget* parent) {
        ++made;
        auto* dialog = new QDialog(parent);
        dialog->setObjectName(QStringLiteral("made"));
        return dialog;
    };
    QDialog& dialog = windowOnce(kept, &owner, make);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("made"));
    EXPECT_EQ(dialog.parentWidget(), &owner);
    windowOnce(kept, &owner, make);
    // The second call found the kept window, so make was not run again.
    EXPECT_EQ(made, 1);
    delete kept.data();
    windowOnce(kept, &owner, make);
    EXPECT_EQ(made, 2);
}
