#pragma once

#include "admin/SkinLogic.h"

#include <QString>

// Loads folder/<name>.qss and applies it to the whole program. A missing or unreadable
// file changes nothing and gives false with the reason.
bool applySkin(const QString& name, QString* error = nullptr, const QString& folder = skinFolder());

// The skin calls of the main window and the login: apply a skin by name, apply the
// operator's skin. A failure is told through appPrompt(); the previous skin stays.
void ChangeSkin(const QString& name);
void setAdminSkin();
