#include "platform/HotKeys.h"

#include "platform/x11/X11HotKeys.h"

#include <QCoreApplication>

namespace Vellumory::Platform {

namespace {

// The shortcut where the window system has no grab to offer: registered, never pressed.
class NoHotKeys final : public HotKeys
{
public:
    explicit NoHotKeys(QObject* parent) : HotKeys(parent) {}

private:
    void GrabShortcut() override {}
    void UngrabShortcut() override {}
};

} // namespace

HotKeys& HotKeys::Instance()
{
    static HotKeys* instance = MakeForDisplay<HotKeys, X11HotKeys, NoHotKeys>(qApp);
    return *instance;
}

void HotKeys::Register(quint32 keyCode, quint32 carbonModifiers)
{
    UngrabShortcut();
    shortcut_ = Shortcut{keyCode, carbonModifiers};
    GrabShortcut();
}

void HotKeys::Unregister()
{
    UngrabShortcut();
    shortcut_.reset();
}

} // namespace Vellumory::Platform
