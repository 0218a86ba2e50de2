#pragma once

#include "documents/DocumentWindow.h"
#include "documents/WholeReturn.h"

#include <functional>
#include <initializer_list>

class NumberEdit;
class QHBoxLayout;
class QLabel;
struct PendingDoc;

// What the two return windows (purchase returns, customer returns) share on the frame. Both
// line tables name their columns alike (th_dj, th_sl, th_zje, t_ph).

// The return lines as the grids show them.
struct ReturnLineColumns {
    GridColumn goodsNo, goodsName, unit, model, colour, price, qty, amount, note, writer, number;
};
ReturnLineColumns returnLineColumns();

// No print on save, the query period from the first day of the previous month and the view
// kept, 退出 on both list tabs without party lists, the short pending menu, the captions of
// the detail lists, the entry grid (over the query) and the pending lines, and the roles of
// the return lines' columns.
void configureReturnWindow(DocWindowSpec& s, const QString& entryQuery);

// The captions of the commands the return windows name differently from the frame; no
// whole-document return.
void nameReturnCommands(DocumentWindow& w);

// The amount due shown in red bold.
void styleDueLabel(QLabel& due);

// The amounts under the entry grid: 应收金额 with the due label and what stands beside it (in
// their order), 实收金额 with the paid field, and the note that the rest goes to the account.
void addReturnAmounts(QHBoxLayout& row, QWidget* tab, std::initializer_list<QWidget*> due,
                      NumberEdit& paid);

// 删除商品 on the entry tab: asks, deletes the selected line, shows the due amount less the
// line's as both the due and the paid amount, and shows the lines and totals again.
void deleteReturnLine(DocumentWindow& w, QLabel& due, NumberEdit& paid);

// The whole-document return asked of the window (returnSourceDocNo, which it clears): copy
// puts the source's lines under the window's number, and the source's warehouse, handler and
// note are chosen on the entry tab. found is false when none was asked or the source cannot
// be read; the party, the lines and the amounts are the window's to show.
ReturnSource takeWholeReturn(
    DocumentWindow& w,
    const std::function<ReturnSource(const QString& source, const QString& number)>& copy);

// The audit of a pending return opens only where no stocktake is in the way; the verdict is
// told otherwise and the answer is false.
bool returnMayBeAudited(const PendingDoc& doc);
