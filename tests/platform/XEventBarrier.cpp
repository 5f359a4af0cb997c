/*
 * Works as an ordering barrier for X events. A second connection writes a counter property on a
 * hidden widget's window. The application's native event filter counts the matching PropertyNotify
 * events. Because X delivers events in order, once counts match, everything queued earlier has
 * been handled. A QCoreApplication must exist first.
 */
#include "XEventBarrier.h"

#include <QCoreApplication>
#include <QTest>
#include <cstdlib>
#include <cstring>

namespace Vellumory::Testing {

namespace {

constexpr char BarrierAtom[] = "VELLUMORY_TEST_BARRIER";
constexpr int WaitMs = 20000;

} // namespace

XEventBarrier::XEventBarrier() : connection_(xcb_connect(nullptr, nullptr))
{
    // Forces a native window, so it has an X id before any property change.
    window_.winId();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::strlen(BarrierAtom), BarrierAtom),
        nullptr);
    if (reply) {
        atom_ = reply->atom;
        std::free(reply);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XEventBarrier::~XEventBarrier()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_disconnect(connection_);
}

bool XEventBarrier::Pass()
{
    const quint32 value = ++sent_;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, xcb_window_t(window_.winId()), atom_,
                        XCB_ATOM_INTEGER, 32, 1, &value);
    xcb_flush(connection_);
    return QTest::qWaitFor([this] { return seen_ == sent_; }, WaitMs);
}

bool XEventBarrier::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking 0x80 also counts events delivered through SendEvent.
    if (eventType == "xcb_generic_event_t" &&
        (event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->window == window_.winId() && property->atom == atom_) {
            ++seen_;
        }
    }
    // Returning false lets Qt still handle every event.
    return false;
}

} // namespace Vellumory::Testing
