#pragma once

#include <QString>

// Product globals: window titles, the status bar, the seed company row and the about box
// read them. They hold their shipped values from the start; loadProductInfo (start-up)
// assigns them again from the program's settings.
extern QString brandWord;
extern QString productTitle;
extern QString productShortTitle;
extern QString versionText;
extern QString makerWebAddress;
extern QString makerTelephone;
