#pragma once

#include <QString>

class Prompt;

// Customer quotes (jxc_khbj): one price per goods item and customer.

// The statement of a customer's quotes with the goods' name, unit and model; bind the
// customer number.
QString customerQuotesSql();
// The goods a quote may be given for: enabled goods without the discount item.
QString quotableGoodsSql();

// The price a new quote proposes: the goods' preset purchase price.
double proposedQuotePrice(const QString& goodsSn);

// Adds the customer's quote of the goods. Refuses a price not above 0 and a second quote of
// the same goods. False when refused.
bool addQuote(const QString& customerSn, const QString& goodsSn, double price, const QString& note,
              Prompt& prompt);
// Changes the quote's price and note and dates it today. Refuses a price not above 0.
bool modifyQuote(qint64 quoteId, double price, const QString& note, Prompt& prompt);
// Asks, then deletes the quote. False when the answer was No.
bool deleteQuote(qint64 quoteId, Prompt& prompt);
