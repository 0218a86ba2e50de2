/*
 * Makes the application's style Fusion wrapped in a proxy whose only change is answering 0 for the
 * combo-box popup hint, so drop-down lists open as a plain list under their box.
 */
#include "platform/widgets/ProgramStyle.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
        setObjectName(QStringLiteral("jxc-program-style"));
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup)
            return 0; // a plain list below the box
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void applyProgramStyle() {
    // The check is by type, so a second call leaves the current style in place instead of building
    // and setting another one; QApplication takes ownership of the style it is given.
    if (!dynamic_cast<ProgramStyle*>(QApplication::style()))
        QApplication::setStyle(new ProgramStyle);
}
