// The stock tests' fixture (receipts, sales, ledger and stock pictures) serves these tests too.
#include "stock/StocktakeTestSupport.cpp"
