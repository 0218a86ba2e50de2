#pragma once

#include "admin/RestoreLogic.h"

#include <QString>

class Prompt;

// The first-use guide's steps that touch the data.

struct GuideCompany {
    QString name;
    QString shortName;
    QString tele;
    QString address;
};
GuideCompany readGuideCompany();
// Step 2: stores the four texts trimmed into the company record; false (nothing stored)
// when the full name is empty.
bool saveGuideCompany(const GuideCompany& company);

// Step 3, by the option chosen: 1 everything, 2 all but goods, 3 business data, 4 nothing.
// Asks first; true when the guide moves on to step 4. The clearing is told to `progress`
// (runClearing).
bool runGuideClearing(int option, Prompt& prompt, const CopyProgress& progress = {});
