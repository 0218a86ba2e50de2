/*
 * Watches the running program for a driving script once JXC_PROBE names a file: as an
 * application-wide event filter it notes paints, window shows and hides, clicks and keys. A
 * background thread posts a beat event every kBeatMs, and the window thread measures how long each
 * beat waited before it was handled, keeping the longest in m_heldNs. A key or click restarts the
 * drawn measurement, which later paints of a grid with counted rows fill in. Ctrl+Shift+F12 calls
 * answer(), which drains waiting beats, notes the hold in the timeline, replaces the answer file
 * whole and starts a new hold measurement.
 */
#include "app/WidgetProbe.h"

#include "dataaccess/BalanceBuilder.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/grid/GridProxy.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// simplified() trims the ends and turns each run of whitespace into one space, so no text breaks a
// tab-separated line.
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
    // A progress bar reads as value/maximum, for example "40/100".
    if (const auto* p = qobject_cast<const QProgressBar*>(w))
        return QStringLiteral("%1/%2").arg(p->value()).arg(p->maximum());
    // A view without a model gives empty text, so write() lists it only if it has an objectName.
    if (const auto* v = qobject_cast<const QAbstractItemView*>(w))
        return v->model() ? QStringLiteral("rows=%1").arg(v->model()->rowCount()) : QString();
    return {};
}

// A null widget reads "-" for name and class with an empty title, which happens for "active" when
// no window takes the keys.
QString windowLine(const char* kind, const QWidget* w) {
    return QStringLiteral("%1\t%2\t%3\t%4\n")
        .arg(QLatin1String(kind), nameOf(w), classOf(w), w ? oneLine(w->windowTitle()) : QString());
}

// steady_clock, so holds and drawn times do not jump when the system clock is set; only the
// timeline stamps use the system clock.
qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// registerEventType returns a type no other event in the process uses, which lets event(),
// sendPostedEvents and removePostedEvents pick out the beats alone.
const QEvent::Type kBeatEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct BeatEvent : QEvent {
    explicit BeatEvent(qint64 posted) : QEvent(kBeatEvent), postedNs(posted) {}
    qint64 postedNs;
};

// The grid a list's viewport or footer belongs to.
const DataGrid* gridOf(const QObject* painted) {
    // Checks the painted object, its parent and its grandparent, three objects in all, and stops
    // early at a null parent.
    for (int up = 0; painted && up < 3; ++up, painted = painted->parent())
        if (const auto* grid = qobject_cast<const DataGrid*>(painted))
            return grid;
    return nullptr;
}

// The grid shows rows, and a long list's count and footer are in.
bool showsRowsCounted(const DataGrid& grid) {
    // A paged model that is closed or still counting counts as not showing rows; any other model
    // only needs rows in shownModel().
    if (const auto* model = qobject_cast<const PagedQueryModel*>(grid.model()))
        if (!model->isOpen() || model->isCounting())
            return false;
    return grid.shownModel()->rowCount() > 0;
}

QString msOrDash(qint64 ns) {
    // Negative values are the -1 "none yet" marks and read "-"; otherwise milliseconds with one
    // decimal, so 1234567 ns reads "1.2".
    return ns < 0 ? QStringLiteral("-") : QString::number(ns / 1e6, 'f', 1);
}

class WidgetProbe : public QObject {
public:
    // The poster thread's sleep between beats, so a hold is measured to about this resolution.
    static constexpr int kBeatMs = 2;

    WidgetProbe(QString path, QObject* parent)
        : QObject(parent), m_path(std::move(path)),
          m_timeline(m_path + QStringLiteral(".timeline")) {
        // If opening fails the timeline stays closed and note() writes nothing; Append keeps the
        // lines of earlier runs.
        m_timeline.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        // The thread only posts events; handling them, and so every change to the probe's
        // counters, happens in the thread that runs event().
        m_poster = std::thread([this] {
            while (m_posting) {
                QCoreApplication::postEvent(this, new BeatEvent(nowNs()));
                std::this_thread::sleep_for(std::chrono::milliseconds(kBeatMs));
            }
        });
    }
    // Stop the loop, join so that nothing more is posted, then drop the beats still queued so none
    // reaches the deleted probe.
    ~WidgetProbe() override {
        m_posting = false;
        m_poster.join();
        QCoreApplication::removePostedEvents(this, kBeatEvent);
    }
    WidgetProbe(const WidgetProbe&) = delete;
    WidgetProbe& operator=(const WidgetProbe&) = delete;

protected:
    bool event(QEvent* event) override {
        if (event->type() != kBeatEvent)
            return QObject::event(event);
        // A beat posted while the answer before was written counts from the answer's end: the
        // probe's own writing is no hold of the program's.
        const qint64 posted =
            std::max(static_cast<const BeatEvent*>(event)->postedNs, m_answeredNs);
        // For example, a beat posted at 100 ms, an answer that ended at 130 ms and handling at 135
        // ms give a 5 ms hold, not 35; only the longest since the last answer is kept.
        m_heldNs = std::max(m_heldNs, nowNs() - posted);
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Paint:
            notePaint(watched);
            if (const auto* bar = qobject_cast<const QProgressBar*>(watched))
                noteBar(bar);
            break;
        case QEvent::Show:
        case QEvent::Hide:
            noteWindow(watched, event->type() == QEvent::Show);
            break;
        case QEvent::MouseButtonPress:
            noteInput();
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The probe's key is consumed, so no widget sees it and it does not count as operator
            // input.
            if (key->key() == Qt::Key_F12 &&
                key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
                answer();
                return true;
            }
            // The modifiers xdotool presses before the probe's key are no input of their own.
            if (key->key() != Qt::Key_Control && key->key() != Qt::Key_Shift)
                noteInput();
            break;
        }
        default:
            break;
        }
        // Every event other than the probe's key passes on unchanged; the filter only observes.
        return QObject::eventFilter(watched, event);
    }

private:
    void noteInput() {
        // -1 marks "no paint yet" for the new input.
        m_inputNs = nowNs();
        m_firstDrawnNs = m_lastDrawnNs = -1;
    }

    void notePaint(const QObject* painted) {
        // Paints before the first key or click are not measured.
        if (m_inputNs < 0)
            return;
        const DataGrid* grid = gridOf(painted);
        if (!grid || !showsRowsCounted(*grid))
            return;
        // Each qualifying paint moves the last time; the first is set only once per input.
        m_lastDrawnNs = nowNs() - m_inputNs;
        if (m_firstDrawnNs < 0)
            m_firstDrawnNs = m_lastDrawnNs;
    }

    // A line of the timeline, stamped now.
    void note(const QString& line) {
        // The line passed in carries its own trailing newline.
        if (!m_timeline.isOpen())
            return;
        m_timeline.write(QString::number(QDateTime::currentMSecsSinceEpoch()).toUtf8() + '\t' +
                         line.toUtf8());
        m_timeline.flush();
    }

    // A window shown is noted once until it is hidden (it may be told again meanwhile: the
    // window system's own, a window placed and shown again).
    void noteWindow(const QObject* watched, bool shown) {
        // Only top-level windows are noted; a Hide forgets the window, so its next Show is noted
        // again.
        if (!watched->isWidgetType() || !static_cast<const QWidget*>(watched)->isWindow())
            return;
        if (!shown) {
            m_windowsShown.remove(watched);
        } else if (!m_windowsShown.contains(watched)) {
            m_windowsShown.insert(watched);
            note(windowLine("shown", static_cast<const QWidget*>(watched)));
        }
    }

    void noteBar(const QProgressBar* bar) {
        // The last value seen per bar; a repaint showing the same value adds no line.
        auto last = m_barValues.find(bar);
        if (last != m_barValues.end() && *last == bar->value())
            return;
        m_barValues.insert(bar, bar->value());
        note(QStringLiteral("bar\t%1\t%2\t%3\n")
                 .arg(nameOf(bar))
                 .arg(bar->value())
                 .arg(bar->maximum()));
    }

    // The beats still waiting are taken first, so that a hold that ends as the key comes is told
    // in this answer. The hold is noted in the timeline before the answer is written: a script
    // reading the answer finds it there, however many later answers replace the file meanwhile
    // (keys held back by long work are answered one after the other once it ends).
    void answer() {
        // Handling the waiting beats now lets their waits count in this answer's hold.
        QCoreApplication::sendPostedEvents(this, kBeatEvent);
        note(QStringLiteral("answered\t%1\n").arg(msOrDash(m_heldNs)));
        write();
        // Resetting the hold and stamping the answer's end makes event() skip the time spent
        // writing this answer.
        m_heldNs = 0;
        m_answeredNs = nowNs();
    }

    void write() const {
        // QSaveFile writes elsewhere and replaces the file only on commit(), so a reader never
        // sees half an answer; if open fails nothing is written.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return;
        QTextStream out(&file);
        out << "building\t" << (MonthBalances::isBuilding() ? 1 : 0) << '\n';
        out << "held\t" << msOrDash(m_heldNs) << '\n';
        out << "drawn\t" << msOrDash(m_firstDrawnNs) << '\t' << msOrDash(m_lastDrawnNs) << '\n';
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                out << windowLine("window", w);
        // A popup such as an open menu wins over a modal dialog, which wins over the active
        // window.
        QWidget* active = QApplication::activePopupWidget();
        if (!active)
            active = QApplication::activeModalWidget();
        if (!active)
            active = QApplication::activeWindow();
        out << windowLine("active", active);
        const QWidget* focus = QApplication::focusWidget();
        out << "focus\t" << nameOf(focus) << '\t' << classOf(focus) << '\n';
        if (active) {
            // findChildren searches all descendants; hidden widgets and those with neither a name
            // nor text are skipped.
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
            // Action lines appear only when the active widget is a menu, which can only come from
            // activePopupWidget().
            if (const auto* menu = qobject_cast<const QMenu*>(active))
                for (const QAction* a : menu->actions())
                    if (a->isVisible() && !a->isSeparator())
                        out << "action\t" << oneLine(a->text()) << '\n';
        }
        out.flush();
        file.commit();
    }

    QString m_path;
    QFile m_timeline;
    QHash<const QObject*, int> m_barValues;
    QSet<const QObject*> m_windowsShown;
    std::atomic<bool> m_posting{true};
    std::thread m_poster;
    // Longest beat wait since the last answer, in nanoseconds.
    qint64 m_heldNs = 0;
    // Steady-clock time the last answer ended; 0 before the first answer.
    qint64 m_answeredNs = 0;
    // Time of the last operator key or click; -1 until the first.
    qint64 m_inputNs = -1;
    qint64 m_firstDrawnNs = -1;
    qint64 m_lastDrawnNs = -1;
};

} // namespace

// The probe is a child of qApp, so it goes with the application; an unset or empty variable
// installs nothing.
QObject* installWidgetProbe() {
    const QString path = qEnvironmentVariable("JXC_PROBE");
    if (path.isEmpty())
        return nullptr;
    auto* probe = new WidgetProbe(path, qApp);
    qApp->installEventFilter(probe);
    return probe;
}
