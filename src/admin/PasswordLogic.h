#pragma once

#include <QString>

class Prompt;

// The password change and the screen lock of the operator logged in.

// True when the operator exists and the typed password matches the stored one.
bool operatorPasswordMatches(const QString& operatorName, const QString& typed);

// Checks the repetition and the current password, then stores the new one (an empty new
// password is allowed) and says so. False (with the notice) when refused.
bool changePassword(const QString& operatorName, const QString& current, const QString& newPassword,
                    const QString& repeated, Prompt& prompt);

// True when the password unlocks the screen; otherwise the notice.
bool unlockScreen(const QString& operatorName, const QString& typed, Prompt& prompt);
