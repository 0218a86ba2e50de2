#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QWidget;
struct DocKind;

// The windows of other parts of the program that the document windows open: the add-goods
// dialog, the supplier and customer dialogs, the handler picker and the print-style chooser.
// Each starts wired to the master-data or administration window; the program (or a test) may
// replace it.
struct DocumentHooks {
    // Adds goods from a document window of the kind (the dialog closes after one save and
    // offers no opening stock); the new goods number, '' when none was saved.
    std::function<QString(QWidget* parent, const DocKind& kind)> addGoods;
    // Adds a party of the kind ("ghs" supplier, "kh" customer); true when one was saved.
    std::function<bool(QWidget* parent, const QString& partyKind)> addParty;
    // Modifies the party; true when it was saved.
    std::function<bool(QWidget* parent, const QString& partyKind, const QString& sn)> modifyParty;
    // The handler picker with the window's caller tag ("jh", "xs", ...): on a choice the
    // handler list is refilled and the chosen employee selected.
    std::function<void(QWidget* parent, const QString& callerTag, QComboBox& handlers)> pickHandler;
    // The print-style chooser (选择打印单据样式) of a print kind ("cgjh", "spxs"), shown
    // before the document prints; the choice becomes the kind's template.
    std::function<void(QWidget* parent, const QString& printKind)> choosePrintStyle;
};

DocumentHooks& documentHooks();
