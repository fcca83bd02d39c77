#pragma once
// What the desktop's accessibility bridge would pass on to a screen reader of the program's own
// events: every one it sends while one of these lives, in order, with the object or the interface
// it concerns and the text it carries. (Qt's own widgets tell nobody anything on the offscreen
// platform, which has no bridge.)

#include "ui/Accessibility.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cassert>
#include <vector>

class ReaderEvents {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;              // null for an interface without an object (a link)
        QAccessibleInterface *iface = nullptr; // valid while its object lives
        QString text;                          // inserted or removed text
    };

    ReaderEvents()
    {
        assert(!s_current);
        s_current = this;
        m_previous = accessibility::listenToEvents(&ReaderEvents::record);
    }
    ~ReaderEvents()
    {
        accessibility::listenToEvents(m_previous);
        s_current = nullptr;
    }
    ReaderEvents(const ReaderEvents &) = delete;
    ReaderEvents &operator=(const ReaderEvents &) = delete;

    const std::vector<Event> &all() const { return m_events; }
    void clear() { m_events.clear(); }

    // The position of the last event of the type about the object, or -1.
    int last(QAccessible::Event type, const QObject *object) const
    {
        for (int i = int(m_events.size()) - 1; i >= 0; --i)
            if (m_events[std::size_t(i)].type == type && m_events[std::size_t(i)].object == object)
                return i;
        return -1;
    }

private:
    static void record(QAccessibleEvent *event)
    {
        Event seen{event->type(), event->object(), event->accessibleInterface(), {}};
        if (event->type() == QAccessible::TextInserted)
            seen.text = static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
        else if (event->type() == QAccessible::TextRemoved)
            seen.text = static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
        else if (event->type() == QAccessible::TextUpdated)
            seen.text = static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
        s_current->m_events.push_back(seen);
    }

    static inline ReaderEvents *s_current = nullptr;
    accessibility::EventListener m_previous = nullptr;
    std::vector<Event> m_events;
};
