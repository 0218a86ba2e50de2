#pragma once

#include <QString>
#include <QtGlobal>

class Prompt;

// What an amount paid, received or refunded, and the amounts a spread works on, must be
// before anything is booked. Amounts are counted in doubles: one holds every whole number of
// units of the last decimal place up to 2^53 exactly (90,071,992,547,409.92 at 2 decimals,
// 900,719,925,474.0992 at 4); beyond that, or when it is no number at all, an amount can no
// longer be kept to its last place.

// The most units of the last decimal place an amount may count.
inline constexpr qint64 kMaxAmountUnits = qint64(1) << 53;

// True when the amount is a finite number of at most kMaxAmountUnits units of the last of
// `decimals` places.
bool amountInRange(double amount, int decimals);

// The largest amount at `decimals` places, as it is told to the operator ("90071992547409.92").
QString maxAmountText(int decimals);

// The refusal of an amount typed into the field captioned `caption` ("实收金额"): not a
// number, beyond the range at amountDecimals, or negative at amountDecimals
// ("实收金额不能为负数，请修改实收金额！"); '' when it may be booked.
QString typedAmountRefusal(const QString& caption, double amount);

// The caption of a return's refund, on the purchase return's and the customer return's
// entry tab alike.
QString refundCaption();

// typedAmountRefusal of a return's refund (positive as typed; the header keeps it negated),
// naming the field captioned `caption`.
QString refundRefusal(double refund, const QString& caption = refundCaption());

// The check of a return's refund at its save, its audit and its audit dialog: the amount
// typed, rounded as the header stores it (paidAmount), is refused with refundRefusal told to
// the operator (false), or passes (true). The message names the field captioned `caption` where
// the refund was typed (the purchase return's audit dialog captions it "实付金额").
bool refundFits(double typedRefund, Prompt& prompt, const QString& caption = refundCaption());
