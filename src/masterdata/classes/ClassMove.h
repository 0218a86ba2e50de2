#pragma once

#include <QString>

class Prompt;

// Where the class move puts the moved class, relative to the target class.
enum class ClassMoveMode {
    Below = 0,  // 下级类别: a child of the target
    After = 1,  // 同级下一行: right after the target among its siblings
    Before = 2, // 同级上一行: right before the target among its siblings
};

// Moves the class sourceKey with everything below it (classes and their goods). Sibling
// order is key order, so the classes between the old and the new place shift by one key;
// every parent link keeps naming the same class. When the parent changes (always for
// Below), the class takes the next free number under its new parent and the numbers of its
// subtree and of their goods take the new prefix; keys, gc_cid and goods numbers stay.
// The checks come first, each a notice that changes nothing; the move is one transaction.
// True when moved (the notice "类别移动成功！" is the caller's).
bool moveGoodsClass(int sourceKey, int targetKey, ClassMoveMode mode, Prompt& prompt);
