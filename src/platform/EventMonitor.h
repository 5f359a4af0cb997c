#pragma once

// Application-wide watch over mouse-down and key-down events: a handler sees each event before
// the widget it is meant for, in any window of the process, and either lets it through or
// swallows it. A monitor lives until it is removed by the token its installation returned.

#include <QObject>
#include <QPointF>
#include <cstdint>
#include <functional>
#include <map>

class QEvent;
class QKeyEvent;
class QWidget;

namespace Vellumory::Platform {

class EventMonitor : public QObject
{
public:
    // Event kinds a monitor can watch, as bits so one monitor can watch several.
    enum Mask : unsigned
    {
        LeftMouseDown = 0x2,
        RightMouseDown = 0x8,
        KeyDown = 0x400,
    };

    // A handler gets the event and the top-level window it is for (null when it is for none),
    // and answers true to let the event through or false to swallow it.
    using Handler = std::function<bool(QEvent& event, QWidget* window)>;
    using Token = std::uint64_t;

    // Starts watching events of the kinds in mask; returns the token that removes the monitor.
    static Token Add(unsigned mask, Handler handler);
    // Removes the monitor of token. Removing an unknown or already removed token does nothing.
    static void Remove(Token token);
    // The number of monitors installed now.
    static std::size_t Count();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Monitor
    {
        unsigned mask;
        Handler handler;
    };

    // One input event as the monitors saw it. Qt hands the same key or mouse press to several
    // objects (the shortcut check before the key press, then the parents of a widget that ignored
    // it); the monitors see each press once and the verdict they gave holds for every sighting.
    struct Sighting
    {
        int type = 0;
        quint64 timestamp = 0;
        int key = 0;
        int modifiers = 0;
        QPointF where;
        bool pass = true;

        bool operator==(const Sighting& other) const;
    };

    static EventMonitor& Instance();
    static unsigned MaskOf(const QEvent& event);
    static Sighting SightingOf(const QEvent& event);
    bool RunMonitors(unsigned kind, QEvent& event, QWidget* window);

    std::map<Token, Monitor> monitors_;
    Token nextToken_ = 1;
    Sighting last_;
    bool hasLast_ = false;
};

} // namespace Vellumory::Platform
