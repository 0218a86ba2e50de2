#pragma once

#include <QString>
#include <QVariantList>

class Prompt;

// The owner of the bill-of-materials lines (jxc_plxx) a dialog shows: a goods number, or,
// while the goods item is not saved yet, a staging key that only the current operator's
// lines carry.
struct BomOwner {
    QString key;
    bool staged = false;

    // The add-goods dialog stages under "-1" + the operator's name, the quick dialog under "-1".
    static BomOwner stagedFor(const QString& key) { return {key, true}; }
    static BomOwner goods(const QString& sn) { return {sn, false}; }
};

// The line query of the bill grid: the line with its component's name, unit and model.
QString bomLinesSql(const BomOwner& owner, QVariantList& binds);
// Enabled goods that may be added to the bill: not "00000000", not the owner, not present yet.
QString bomCandidatesSql(const BomOwner& owner, QVariantList& binds);
// Goods that have a bill of their own (the sources of a copy).
QString bomSourcesSql(const BomOwner& owner, QVariantList& binds);
int bomLineCount(const BomOwner& owner);

// The refusal of a component for the owner, or the empty text: the owner itself or a
// component whose own bill holds the owner somewhere below it (a cycle) gives
// "该配料信息不能加入！", a component already in the bill "配料信息已存在，不能加入！".
QString bomRefusal(const BomOwner& owner, const QString& component);

// The line dialog's confirmation. Quantity not above 0: "配料数量必须大于0，重新输入！".
bool addBomLine(const BomOwner& owner, const QString& component, double quantity, Prompt& prompt);
bool modifyBomLine(qint64 lineId, double quantity, Prompt& prompt);
void deleteBomLine(qint64 lineId);
// Copies the bill of the source goods under the owner, leaving out components already
// there and any that the owner may not hold; returns the lines added. One transaction.
int copyBom(const BomOwner& owner, const QString& sourceSn);

// After the goods item is saved: its staged lines become its own, or are discarded.
void adoptStagedBom(const BomOwner& staged, const QString& goodsSn);
void discardStagedBom(const BomOwner& staged);
