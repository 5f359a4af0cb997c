#pragma once

#include "desktop/sys/HotkeyTriple.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace Vellumory::Desktop::Sys {

// The stored text of the global shortcut: key code, ":", modifier mask, ":", label, the numbers
// in plain decimal and the label unescaped (so a label holding ":" does not read back).
class ShortcutText
{
public:
    static QString Format(const HotkeyTriple& hotkey);
    // The shortcut of a text, or none unless it has exactly three fields and the first two are
    // unsigned 32-bit numbers.
    static std::optional<HotkeyTriple> Parse(QStringView text);

    // An unsigned 32-bit decimal number with optional white space around it and an optional
    // "+" or "-" sign ("-" only before zero).
    static std::optional<quint32> ParseNumber(QStringView field);
};

} // namespace Vellumory::Desktop::Sys
