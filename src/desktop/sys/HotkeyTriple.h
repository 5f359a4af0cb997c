#pragma once

#include <QString>

namespace Vellumory::Desktop::Sys {

// The global shortcut: Mac virtual key code, Carbon modifier mask and the label shown for it.
struct HotkeyTriple
{
    quint32 KeyCode = 0;
    quint32 Modifiers = 0;
    QString Label;

    friend bool operator==(const HotkeyTriple&, const HotkeyTriple&) = default;
};

} // namespace Vellumory::Desktop::Sys
