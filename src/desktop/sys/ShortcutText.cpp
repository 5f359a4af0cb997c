#include "desktop/sys/ShortcutText.h"

#include <QList>
#include <limits>

namespace Vellumory::Desktop::Sys {

namespace {

bool IsWhitespace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

} // namespace

QString ShortcutText::Format(const HotkeyTriple& hotkey)
{
    return QString::number(hotkey.KeyCode) + QLatin1Char(':') + QString::number(hotkey.Modifiers) +
           QLatin1Char(':') + hotkey.Label;
}

std::optional<HotkeyTriple> ShortcutText::Parse(QStringView text)
{
    const QList<QStringView> fields = text.split(QLatin1Char(':'));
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
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && IsWhitespace(field[begin])) {
        ++begin;
    }
    while (end > begin && IsWhitespace(field[end - 1])) {
        --end;
    }
    bool negative = false;
    if (begin < end && (field[begin] == u'+' || field[begin] == u'-')) {
        negative = field[begin] == u'-';
        ++begin;
    }
    if (begin == end) {
        return std::nullopt;
    }
    quint64 value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = field[i].unicode();
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<quint32>::max()) {
            return std::nullopt;
        }
    }
    if (negative && value != 0) {
        return std::nullopt;
    }
    return static_cast<quint32>(value);
}

} // namespace Vellumory::Desktop::Sys
