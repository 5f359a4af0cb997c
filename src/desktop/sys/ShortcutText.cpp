/*
 * Turns the global shortcut into its stored text and back. Format joins key code, modifier mask
 * and label with colons. Parse splits on every colon, reads the first two fields through
 * ParseNumber and keeps the third as the label.
 */
#include "desktop/sys/ShortcutText.h"

#include "desktop/sys/DecimalNumber.h"

#include <QList>
#include <limits>

namespace Vellumory::Desktop::Sys {

QString ShortcutText::Format(const HotkeyTriple& hotkey)
{
    return QString::number(hotkey.KeyCode) + QLatin1Char(':') + QString::number(hotkey.Modifiers) +
           QLatin1Char(':') + hotkey.Label;
}

std::optional<HotkeyTriple> ShortcutText::Parse(QStringView text)
{
    const QList<QStringView> fields = text.split(QLatin1Char(':'));
    // A label holding a colon gives more than three fields, so "45:2304:a:b" reads as none.
    if (fields.size() != 3) {
        return std::nullopt;
    }
    const std::optional<quint32> keyCode = ParseNumber(fields[0]);
    const std::optional<quint32> modifiers = ParseNumber(fields[1]);
    if (!keyCode || !modifiers) {
        return std::nullopt;
    }
    return HotkeyTriple{*keyCode, *modifiers, fields[2].toString()};
}

std::optional<quint32> ShortcutText::ParseNumber(QStringView field)
{
    return DecimalNumber::Parse(field, std::numeric_limits<quint32>::max());
}

} // namespace Vellumory::Desktop::Sys
