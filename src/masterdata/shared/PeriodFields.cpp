#include "masterdata/shared/PeriodFields.h"

#include "engine/QueryPeriod.h"
#include "engine/widgets/CommandGuard.h"

#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// A click into a date field selects the part it lands in, so that the digits typed next
// replace that part: typed into the middle of a full year, they were dropped without a word
// (2026-12-12 typed after a click into the year kept 2025). A selection dragged with the mouse
// is left as it is.
class ClickSelectsPart : public QObject {
public:
    explicit ClickSelectsPart(QDateEdit* edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* line = qobject_cast<QLineEdit*>(watched);
            if (line && !line->hasSelectedText())
                m_edit->setSelectedSection(m_edit->currentSection());
        }
        return false;
    }

private:
    QDateEdit* const m_edit;
};

} // namespace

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
    if (QLineEdit* const line = edit->findChild<QLineEdit*>())
        line->installEventFilter(new ClickSelectsPart(edit));
    return edit;
}
