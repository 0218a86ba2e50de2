/*
 * Lists the style sheets found in the program's skinfiles folder in the order of a fixed
 * catalogue, and reads and stores each operator's skin in jxc_skin. operatorSkin falls back to the
 * default skin and queues a default row through KeptWrites under a key for that operator.
 * storeOperatorSkin writes the choice directly and drops that queued row. Both use one insert
 * statement, which adds a row only where the operator has none.
 */
#include "admin/SkinLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "platform/Paths.h"

#include <QDir>

// The list is a function-local static built on the first call; its order is the order
// availableSkins gives to catalogued skins.
const QStringList& skinCatalogue() {
    static const QStringList names = {
        QStringLiteral("Black"),
        QStringLiteral("Blue"),
        QStringLiteral("Blueprint"),
        QStringLiteral("Caramel"),
        QStringLiteral("Coffee"),
        QStringLiteral("DarkRoom"),
        QStringLiteral("DarkSide"),
        QStringLiteral("DevExpressDarkStyle"),
        QStringLiteral("DevExpressStyle"),
        QStringLiteral("Foggy"),
        QStringLiteral("GlassOceans"),
        QStringLiteral("HighContrast"),
        QStringLiteral("iMaginary"),
        QStringLiteral("Lilian"),
        QStringLiteral("LiquidSky"),
        QStringLiteral("LondonLiquidSky"),
        QStringLiteral("McSkin"),
        QStringLiteral("Metropolis"),
        QStringLiteral("MetropolisDark"),
        QStringLiteral("MoneyTwins"),
        QStringLiteral("Office2007Black"),
        QStringLiteral("Office2007Blue"),
        QStringLiteral("Office2007Green"),
        QStringLiteral("Office2007Pink"),
        QStringLiteral("Office2007Silver"),
        QStringLiteral("Office2010Black"),
        QStringLiteral("Office2010Blue"),
        QStringLiteral("Office2010Silver"),
        QStringLiteral("Office2013DarkGray"),
        QStringLiteral("Office2013LightGray"),
        QStringLiteral("Office2013White"),
        QStringLiteral("Office2016Colorful"),
        QStringLiteral("Office2016Dark"),
        QStringLiteral("Pumpkin"),
        QStringLiteral("Seven"),
        QStringLiteral("SevenClassic"),
        QStringLiteral("Sharp"),
        QStringLiteral("SharpPlus"),
        QStringLiteral("Silver"),
        QStringLiteral("SpringTime"),
        QStringLiteral("Stardust"),
        QStringLiteral("Summer2008"),
        QStringLiteral("TheAsphaltWorld"),
        QStringLiteral("Valentine"),
        QStringLiteral("VisualStudio2013Blue"),
        QStringLiteral("VisualStudio2013Dark"),
        QStringLiteral("VisualStudio2013Light"),
        QStringLiteral("VS2010"),
        QStringLiteral("Whiteprint"),
        QStringLiteral("Xmas2008Blue"),
    };
    return names;
}

QString skinFolder() {
    return programDir() + QStringLiteral("/skinfiles");
}

QStringList availableSkins(const QString& folder) {
    QStringList found;
    // Only regular files matching *.qss are listed, sorted by name. chopped(4) strips the ".qss"
    // suffix, so "Blue.qss" gives "Blue".
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        found.append(file.chopped(4));
    // Catalogue names that have a file come first, in catalogue order, and then uncatalogued names
    // in file-name order. For example, the files Zeta.qss, Blue.qss and Black.qss give Black,
    // Blue, Zeta. Matching is exact and case-sensitive.
    QStringList ordered;
    for (const QString& name : skinCatalogue())
        if (found.contains(name))
            ordered.append(name);
    for (const QString& name : found)
        if (!ordered.contains(name))
            ordered.append(name);
    return ordered;
}

namespace {
// The placeholders are skin, operator and operator. The not-exists guard makes the insert add
// nothing when the operator already has a row.
const QString kInsertSkin = QStringLiteral("insert into jxc_skin (skin_name,a_name) select ?,? "
                                           "where not exists (select 1 from jxc_skin where "
                                           "a_name=?)");

// The key of an operator's skin row among the kept writes.
QString skinKey(const QString& who) {
    return QStringLiteral("jxc_skin.") + who;
}
} // namespace

QString operatorSkin(const QString& who) {
    const QString skin = getScalar(
        QStringLiteral("select skin_name from jxc_skin where a_name=? order by id"), {who});
    // An empty result, whether from no row or from an empty skin_name, falls through to the
    // default.
    if (!skin.isEmpty())
        return skin;
    // Asked at every login: the row waits for the set's write lock, not the operator.
    KeptWrites::write(skinKey(who), {{kInsertSkin, {kDefaultSkin, who, who}}});
    return kDefaultSkin;
}

void storeOperatorSkin(const QString& who, const QString& skin) {
    // The operator's first row may still wait for the write lock: the choice supersedes it.
    if (execSql(QStringLiteral("update jxc_skin set skin_name=? where a_name=?"), {skin, who}) == 0)
        execSql(kInsertSkin, {skin, who, who});
    // The queued default row for this operator is dropped once the choice is written, so it cannot
    // replace the choice later.
    KeptWrites::drop(skinKey(who));
}
