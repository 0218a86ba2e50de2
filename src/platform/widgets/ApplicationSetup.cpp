/*
 * Sets up the application at start-up in a fixed order: the style, the default locale with Qt's
 * Chinese translation, a Chinese-first font, window placement, and a static message-box prompt as
 * the default.
 */
#include "platform/widgets/ApplicationSetup.h"

#include "platform/widgets/BoxPrompt.h"
#include "platform/widgets/ProgramStyle.h"
#include "platform/widgets/WindowPlacement.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void setUpApplication(QApplication& app) {
    applyProgramStyle();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* qtTranslator = new QTranslator(&app);
    // If the translation file fails to load, the translator is not installed and Qt's texts stay
    // untranslated.
    if (qtTranslator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtTranslator);
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), f.family()});
    QApplication::setFont(f);
    installWindowPlacement(app);
    // Static, so the prompt whose address is handed on outlives this function.
    static BoxPrompt boxes;
    setDefaultPrompt(&boxes);
}
