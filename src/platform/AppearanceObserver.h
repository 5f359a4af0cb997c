#pragma once

// Tells when the desktop's palette changes while the program runs, as when the desktop switches
// between its light and dark look: the colours that follow the system are to be read again.

#include <QObject>
#include <functional>

namespace Vellumory::Platform {

class AppearanceObserver : public QObject
{
    Q_OBJECT
public:
    // changed runs on the main thread after each change of the application's palette, once the
    // new palette is in place.
    explicit AppearanceObserver(std::function<void()> changed, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> changed_;
};

} // namespace Vellumory::Platform
