#include "masterdata/shared/PeriodFields.h"

#include "engine/QueryPeriod.h"
#include "engine/widgets/CommandGuard.h"

#include <QDateEdit>
#include <QMenu>
#include <QToolButton>

QToolButton* periodMenuButton(QWidget* parent, QDateEdit* from, QDateEdit* to,
                              std::function<void()> chosen) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btnDate"));
    button->setText(QStringLiteral("▼"));
    button->setToolTip(QStringLiteral("选择日期"));
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("PopupMenu_Date"));
    for (const PeriodItem& item : periodMenu(QDate::currentDate())) {
        const QString caption = item.caption;
        menu->addAction(caption, button, commandSlot([from, to, chosen, caption] {
                            for (const PeriodItem& i : periodMenu(QDate::currentDate()))
                                if (i.caption == caption) {
                                    from->setDate(i.from);
                                    to->setDate(i.to);
                                }
                            chosen();
                        }));
    }
    QObject::connect(button, &QToolButton::clicked, button, commandSlot([button, menu] {
                         menu->popup(button->mapToGlobal(QPoint(0, button->height())));
                     }));
    return button;
}

QDateEdit* dateField(QWidget* parent, const QString& name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setMinimumDate(QDate(1900, 1, 1));
    edit->setMaximumDate(QDate(9999, 12, 31));
    edit->setDate(QDate::currentDate());
    return edit;
}
