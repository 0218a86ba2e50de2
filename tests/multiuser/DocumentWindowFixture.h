#pragma once

#include "support/AccountSetFixture.h"

#include <memory>

class DocumentWindow;

// A document window of any kind on an account set with goods to enter: G1, 10 of it in the
// main warehouse at 5, and a second warehouse. Saves leave documents pending.
class DocumentWindowFixture : public AccountSetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window made, shown and active.
    DocumentWindow& open(std::unique_ptr<DocumentWindow> (*make)());

    std::unique_ptr<DocumentWindow> window;
};

template <class Window> std::unique_ptr<DocumentWindow> makeWindow() {
    return std::make_unique<Window>();
}
