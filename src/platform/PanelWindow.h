#pragma once

// A small window of controls built in code: decorated by the window manager with a title and a
// close button only, of a fixed content size, its controls placed by frames with the origin at
// the bottom left. Escape and the desktop's key for closing a window (Ctrl+W) close it as its
// close button does; closing only hides it, after telling its owner.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>

namespace Vellumory::Platform {

class Autoresizer;

class PanelWindow : public QWidget
{
public:
    PanelWindow(const QSizeF& contentSize, const QString& title);

    // Makes control a child of the window at frame (bottom-left origin).
    void Add(QWidget* control, const QRectF& frame);

    // Moves the window to the middle of the screen the user works on.
    void Center();
    // Shows the window in front of the others with the keyboard focus.
    void MakeKeyAndOrderFront();
    // Shows it so, centred the first time only: later it comes back where the user left it.
    void OrderFrontCenteredOnce();

    // Runs when the window is about to close.
    std::function<void()> WillClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Autoresizer* layout_;
    bool hasCentered_ = false;
};

} // namespace Vellumory::Platform
