/*
 * Finds the new caret from the longest start and end the two texts share, counted in UTF-16 code
 * units, then moves it off the second half of a surrogate pair.
 */
#include "desktop/sys/NearestCaret.h"

#include <algorithm>

namespace Vellumory::Desktop::Sys {

qsizetype NearestCaret::After(QStringView oldText, QStringView newText, qsizetype caret)
{
    caret = std::clamp<qsizetype>(caret, 0, oldText.size());
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    const qsizetype prefix =
        std::mismatch(oldText.begin(), oldText.begin() + shorter, newText.begin()).first -
        oldText.begin();
    // The shared end does not reach into the shared start.
    const qsizetype suffix =
        std::mismatch(oldText.rbegin(), oldText.rbegin() + (shorter - prefix), newText.rbegin())
            .first -
        oldText.rbegin();
    // Example: old "abcXdef", new "abcYYdef", caret 4. The prefix and suffix are both 3, and the
    // caret is at the start of the shared end, so it becomes 8 - (7 - 4) = 5, after "YY".
    qsizetype position = caret;
    if (caret > prefix) {
        position = caret >= oldText.size() - suffix
                       ? newText.size() - (oldText.size() - caret)
                       : std::clamp(caret, prefix, newText.size() - suffix);
    }
    // Stepping back one unit puts the caret before the pair instead of inside it.
    if (position > 0 && position < newText.size() && newText.at(position).isLowSurrogate() &&
        newText.at(position - 1).isHighSurrogate())
        --position;
    return position;
}

} // namespace Vellumory::Desktop::Sys
