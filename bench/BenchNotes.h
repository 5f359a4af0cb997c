#pragma once

// Notes the benchmarks open and type in.

#include <QString>

// A note of numbered lines of prose, at least the given number of characters long.
inline QString NoteOfSize(qsizetype bytes)
{
    QString text;
    text.reserve(bytes + 100);
    for (int line = 0; text.size() < bytes; ++line) {
        text += QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog, again and "
                               "again, until the note is full.\n")
                    .arg(line, 6, 10, QLatin1Char('0'));
    }
    return text;
}

// One line of the given length without a space in it, as a pasted key or a data URL makes.
inline QString UnbrokenLine(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        text += QChar(u'a' + static_cast<char16_t>(i % 26));
    }
    return text;
}
