/*
 * Reads one unsigned decimal number: trims ASCII white space from both ends, takes at most one
 * sign, then accumulates digits in 64 bits and stops as soon as the value passes max.
 */
#include "desktop/sys/DecimalNumber.h"

namespace Vellumory::Desktop::Sys {

namespace {

bool IsWhiteSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

} // namespace

// Written by hand because Qt's own number readers accept other white space and no "+".
std::optional<quint32> DecimalNumber::Parse(QStringView text, quint32 max)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == u'+' || text[begin] == u'-')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    if (begin == end)
        return std::nullopt;
    quint64 value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Checking after every digit keeps value at most max × 10 + 9, well inside 64 bits. With
        // max 255, "256" fails at its third digit, while "0000255" passes.
        value = value * 10 + (c - u'0');
        if (value > max)
            return std::nullopt;
    }
    // "-0" reads as 0; a lone "-" has already failed as empty.
    if (negative && value != 0)
        return std::nullopt;
    return quint32(value);
}

} // namespace Vellumory::Desktop::Sys
