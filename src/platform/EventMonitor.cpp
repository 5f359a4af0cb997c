#include "platform/EventMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

namespace Vellumory::Platform {

EventMonitor& EventMonitor::Instance()
{
    // One filter on the application object serves every monitor, so the order in which monitors
    // run does not depend on Qt's filter chain.
    static EventMonitor* instance = [] {
        auto* monitor = new EventMonitor;
        monitor->setParent(qApp);
        qApp->installEventFilter(monitor);
        return monitor;
    }();
    return *instance;
}

EventMonitor::Token EventMonitor::Add(unsigned mask, Handler handler)
{
    auto& self = Instance();
    const Token token = self.nextToken_++;
    self.monitors_.emplace(token, Monitor{mask, std::move(handler)});
    return token;
}

void EventMonitor::Remove(Token token)
{
    Instance().monitors_.erase(token);
}

std::size_t EventMonitor::Count()
{
    return Instance().monitors_.size();
}

unsigned EventMonitor::MaskOf(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto button = static_cast<const QMouseEvent&>(event).button();
        if (button == Qt::LeftButton)
            return LeftMouseDown;
        if (button == Qt::RightButton)
            return RightMouseDown;
        return 0;
    }
    // Qt asks the focus widget whether it overrides shortcuts before a key press reaches
    // shortcuts and menus; the monitors see the key there, as they would before a key equivalent.
    // Modifier keys alone change the modifier state; they are no key-down.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        switch (static_cast<const QKeyEvent&>(event).key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
            return 0;
        default:
            return KeyDown;
        }
    default:
        return 0;
    }
}

bool EventMonitor::Sighting::operator==(const Sighting& other) const
{
    return type == other.type && timestamp == other.timestamp && key == other.key &&
           modifiers == other.modifiers && where == other.where;
}

EventMonitor::Sighting EventMonitor::SightingOf(const QEvent& event)
{
    Sighting sighting;
    const auto& input = static_cast<const QInputEvent&>(event);
    sighting.timestamp = input.timestamp();
    sighting.modifiers = int(input.modifiers());
    if (event.type() == QEvent::ShortcutOverride || event.type() == QEvent::KeyPress) {
        // The override check and the press it precedes are one key-down.
        sighting.type = QEvent::KeyPress;
        sighting.key = static_cast<const QKeyEvent&>(event).key();
    } else {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        sighting.type = event.type();
        sighting.key = int(mouse.button());
        sighting.where = mouse.globalPosition();
    }
    return sighting;
}

bool EventMonitor::RunMonitors(unsigned kind, QEvent& event, QWidget* window)
{
    // A handler may add or remove monitors, its own included: walk a snapshot of the tokens and
    // skip any that is gone by the time its turn comes.
    std::vector<Token> tokens;
    tokens.reserve(monitors_.size());
    for (const auto& [token, monitor] : monitors_)
        if (monitor.mask & kind)
            tokens.push_back(token);
    for (Token token : tokens) {
        auto it = monitors_.find(token);
        if (it == monitors_.end())
            continue;
        const Handler handler = it->second.handler;
        if (!handler(event, window))
            return false;
    }
    return true;
}

bool EventMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // A release ends the press it belongs to: the next press is a new one even when the platform
    // gives it the same numbers (key events synthesised without time stamps).
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) {
        hasLast_ = false;
        return false;
    }
    const unsigned kind = MaskOf(*event);
    if (kind == 0 || !watched->isWidgetType())
        return false;
    Sighting sighting = SightingOf(*event);
    if (!(hasLast_ && sighting == last_)) {
        if (monitors_.empty()) {
            hasLast_ = false;
            return false;
        }
        sighting.pass = RunMonitors(kind, *event, static_cast<QWidget*>(watched)->window());
        last_ = sighting;
        hasLast_ = true;
    }
    if (last_.pass)
        return false;
    // A swallowed key claims the shortcut check, so no shortcut or menu item takes it either.
    event->accept();
    return true;
}

} // namespace Vellumory::Platform
