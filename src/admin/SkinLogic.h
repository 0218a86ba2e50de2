#pragma once

#include <QString>
#include <QStringList>

// Skins: Qt style sheets skinfiles/<name>.qss in the program folder, applied over the
// Fusion style; jxc_skin keeps each operator's choice.

// Every skin name the chooser knows, in list order.
const QStringList& skinCatalogue();
// The skin of an operator without a choice of his own.
inline const QString kDefaultSkin = QStringLiteral("iMaginary");

// programDir()/skinfiles
QString skinFolder();
// The skins whose file is in folder: those of the catalogue in its order, then any others
// by name.
QStringList availableSkins(const QString& folder = skinFolder());

// The operator's skin; an operator without a row gets one with the default skin.
QString operatorSkin(const QString& who);
void storeOperatorSkin(const QString& who, const QString& skin);
