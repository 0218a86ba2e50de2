#include "app/WidgetProbe.h"

#include "dataaccess/BalanceBuilder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSaveFile>
#include <QTextStream>

namespace {

QString oneLine(const QString& text) {
    return text.simplified();
}

QString nameOf(const QObject* o) {
    return o && !o->objectName().isEmpty() ? o->objectName() : QStringLiteral("-");
}

QString classOf(const QObject* o) {
    return o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("-");
}

// What a widget shows as text: a field's text, a button's caption, a label, a list's rows.
QString shownText(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) // a password is never written out
        return e->echoMode() == QLineEdit::Normal ? e->text() : QString();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* p = qobject_cast<const QProgressBar*>(w))
        return QStringLiteral("%1/%2").arg(p->value()).arg(p->maximum());
    if (const auto* v = qobject_cast<const QAbstractItemView*>(w))
        return v->model() ? QStringLiteral("rows=%1").arg(v->model()->rowCount()) : QString();
    return {};
}

QString windowLine(const char* kind, const QWidget* w) {
    return QStringLiteral("%1\t%2\t%3\t%4\n")
        .arg(QLatin1String(kind), nameOf(w), classOf(w), w ? oneLine(w->windowTitle()) : QString());
}

class WidgetProbe : public QObject {
public:
    WidgetProbe(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F12 ||
            key->modifiers() != (Qt::ControlModifier | Qt::ShiftModifier))
            return QObject::eventFilter(watched, event);
        write();
        return true;
    }

private:
    void write() const {
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return;
        QTextStream out(&file);
        out << "building\t" << (MonthBalances::isBuilding() ? 1 : 0) << '\n';
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                out << windowLine("window", w);
        QWidget* active = QApplication::activePopupWidget();
        if (!active)
            active = QApplication::activeModalWidget();
        if (!active)
            active = QApplication::activeWindow();
        out << windowLine("active", active);
        const QWidget* focus = QApplication::focusWidget();
        out << "focus\t" << nameOf(focus) << '\t' << classOf(focus) << '\n';
        if (active) {
            for (const QWidget* w : active->findChildren<QWidget*>()) {
                if (!w->isVisible())
                    continue;
                const QString text = oneLine(shownText(w));
                if (w->objectName().isEmpty() && text.isEmpty())
                    continue;
                const QPoint at = w->mapToGlobal(QPoint(0, 0));
                out << "widget\t" << nameOf(w) << '\t' << classOf(w) << '\t' << at.x() << '\t'
                    << at.y() << '\t' << w->width() << '\t' << w->height() << '\t' << text << '\n';
            }
            if (const auto* menu = qobject_cast<const QMenu*>(active))
                for (const QAction* a : menu->actions())
                    if (a->isVisible() && !a->isSeparator())
                        out << "action\t" << oneLine(a->text()) << '\n';
        }
        out.flush();
        file.commit();
    }

    QString m_path;
};

} // namespace

QObject* installWidgetProbe() {
    const QString path = qEnvironmentVariable("JXC_PROBE");
    if (path.isEmpty())
        return nullptr;
    auto* probe = new WidgetProbe(path, qApp);
    qApp->installEventFilter(probe);
    return probe;
}
