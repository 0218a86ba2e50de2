#pragma once

#include <functional>

// Long work the operator starts (the settlement, the stock tools, the recomputes, the imports):
// while a LongWork::Scope lives, its beat is called about every kBeatMs, from the loops of the
// work (LongWork::beat) and, on a database file, from inside the working connection's statements
// while they run, so that the window can answer and paint between them. The beat is told
// whether it comes from inside a statement: the window must then run nothing that reaches the
// database (no timers), only paint and handle posted events. A beat never throws.
namespace LongWork {

inline constexpr int kBeatMs = 40;

// Called with true from inside a running statement.
using Beat = std::function<void(bool insideStatement)>;

class Scope {
public:
    explicit Scope(Beat beat);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Beat m_previous;
};

// From a loop of long work: calls the scope's beat when kBeatMs have passed since the last.
void beat();
// Whether long work runs now (a scope lives): work the program would start by itself (an
// automatic backup) waits meanwhile.
bool running();

} // namespace LongWork
