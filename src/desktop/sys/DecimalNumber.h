#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace Vellumory::Desktop::Sys {

// The reader of one number in a stored list of numbers (a shortcut's fields, a version's parts).
class DecimalNumber
{
public:
    // ASCII decimal digits with optional ASCII white space (space, tab, line feed, vertical tab,
    // form feed, carriage return) around them and an optional "+" or "-" sign ("-" only before
    // zero), read the same in every locale; none when it is anything else or beyond max.
    static std::optional<quint32> Parse(QStringView text, quint32 max);
};

} // namespace Vellumory::Desktop::Sys
