#pragma once

#include "documents/DocumentWindow.h"

class QLabel;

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
