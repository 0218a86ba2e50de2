/*
 * Builds the period widgets: a ▼ button whose popup menu has one action per periodMenu entry, and
 * date fields that start at today's date.
 */
#include "masterdata/shared/PeriodFields.h"

#include "engine/QueryPeriod.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"

#include <QMenu>
#include <QToolButton>

QToolButton* periodMenuButton(QWidget* parent, DateEdit* from, DateEdit* to,
                              std::function<void()> chosen) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btnDate"));
    button->setText(QStringLiteral("▼"));
    button->setToolTip(QStringLiteral("选择日期"));
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("PopupMenu_Date"));
    for (const PeriodItem& item : periodMenu(Clock::today())) {
        const QString caption = item.caption;
        // Only the caption is captured, and the click looks it up again in a fresh periodMenu for
        // today, so the range follows the current date; chosen runs even when no caption matches.
        menu->addAction(caption, button, commandSlot([from, to, chosen, caption] {
                            for (const PeriodItem& i : periodMenu(Clock::today()))
                                if (i.caption == caption) {
                                    from->setDate(i.from);
                                    to->setDate(i.to);
                                }
                            chosen();
                        }));
    }
    QObject::connect(button, &QToolButton::clicked, button, commandSlot([button, menu] {
                         // The menu opens just below the button's bottom-left corner, mapped to
                         // global coordinates.
                         menu->popup(button->mapToGlobal(QPoint(0, button->height())));
                     }));
    return button;
}

DateEdit* dateField(QWidget* parent, const QString& name) {
    auto* edit = new DateEdit(parent, name);
    edit->setDate(Clock::today());
    return edit;
}
