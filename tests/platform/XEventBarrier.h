#pragma once

// Waits until the application has handled every X event sent to it before the wait began, so a
// test can tell that something did not happen. Another connection changes a property of one of
// the application's windows; the notice of that change queues behind every earlier event.

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <xcb/xcb.h>

namespace Vellumory::Testing {

class XEventBarrier : public QAbstractNativeEventFilter
{
public:
    XEventBarrier();
    ~XEventBarrier() override;

    // True once the application has caught up; false when it did not within a generous time.
    bool Pass();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget window_;
    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
    int sent_ = 0;
    int seen_ = 0;
};

} // namespace Vellumory::Testing
