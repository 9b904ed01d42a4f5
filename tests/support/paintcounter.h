#pragma once
// Counts the paint events the widgets of the application receive while it is installed (on the
// application, so every widget of every window is seen): how often a widget was painted for one change,
// and where, without any clock. `Of` gives the paints of one widget, `Total` of every widget, `Report`
// one line per widget painted ("window > ... > widget: n"), `Painted` the region painted in a window.
//
// SettlePaints runs the event loop until what is pending on the screen is painted: passes until one has
// no paint, no request to paint or to lay out and no timer of a widget (an item view lays its rows out
// on a timer, and paints them after).

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int Of(const QWidget* widget) const { return m_paints.value(widget); }
    // The paints of `widget` that covered most of it (nine tenths of its height and width): repainted whole.
    int WholeOf(const QWidget* widget) const { return m_whole.value(widget); }
    int Total() const
    {
        int total = 0;
        for (int paints : m_paints)
            total += paints;
        return total;
    }
    // The regions `widget` was painted in, one per paint event, in its own coordinates.
    QList<QRegion> RegionsOf(const QWidget* widget) const { return m_regions.value(widget); }
    // Everything painted in the window `window`, in its coordinates.
    QRegion Painted(const QWidget* window) const { return m_windows.value(window); }
    void Clear()
    {
        m_paints.clear();
        m_names.clear();
        m_regions.clear();
        m_windows.clear();
        m_whole.clear();
    }
    // One line per widget painted, the most painted first: "name: paints" (with `whole`, "name: paints
    // whole", the paints that covered the widget).
    QStringList Report(bool whole = false) const
    {
        std::vector<std::pair<int, const QWidget*>> lines;
        for (auto it = m_paints.cbegin(); it != m_paints.cend(); ++it)
            lines.emplace_back(it.value(), it.key());
        std::sort(lines.begin(), lines.end(), [this](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : m_names.value(a.second) < m_names.value(b.second);
        });
        QStringList report;
        for (const auto& [paints, widget] : lines) {
            QString line = QStringLiteral("%1: %2").arg(m_names.value(widget)).arg(paints);
            if (whole)
                line += QStringLiteral(" %1").arg(m_whole.value(widget));
            report << line;
        }
        return report;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto* widget = static_cast<const QWidget*>(watched);
            if (++m_paints[widget] == 1)
                m_names.insert(widget, NameOf(widget));
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            m_regions[widget].append(region);
            const QSize covered = region.boundingRect().size();
            if (covered.width() * 10 >= widget->width() * 9 && covered.height() * 10 >= widget->height() * 9)
                ++m_whole[widget];
            const QWidget* window = widget->window();
            m_windows[window] += region.translated(widget->mapTo(window, QPoint(0, 0)));
        }
        return false;
    }

private:
    static QString NameOf(const QWidget* widget)
    {
        QStringList path;
        for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            const QString name = w->objectName();
            path.prepend(name.isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                        : QStringLiteral("%1(%2)").arg(QString::fromLatin1(w->metaObject()->className()), name));
        }
        return path.join(QStringLiteral(" > "));
    }

    QHash<const QWidget*, int> m_paints;
    QHash<const QWidget*, QString> m_names;
    QHash<const QWidget*, QList<QRegion>> m_regions;
    QHash<const QWidget*, QRegion> m_windows;
    QHash<const QWidget*, int> m_whole;
};

namespace paintcounter_detail {

// Whether a pass of the event loop still had work for the screen.
class ScreenWork : public QObject {
public:
    bool seen = false;
    ScreenWork() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::LayoutRequest:
            seen = true;
            break;
        case QEvent::Timer:
            seen = seen || watched->isWidgetType();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace paintcounter_detail

inline void SettlePaints()
{
    static auto* const work = new paintcounter_detail::ScreenWork;
    for (int pass = 0; pass < 20; ++pass) {
        work->seen = false;
        QCoreApplication::processEvents();
        if (!work->seen)
            return;
    }
}
