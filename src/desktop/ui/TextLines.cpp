/*
 * Finds the line around a position by searching back and forward from it for line feeds.
 */
#include "desktop/ui/TextLines.h"

#include <algorithm>

namespace Vellumory::Desktop::UI {

TextRange TextLines::CurrentLineRange(QStringView text, qsizetype position)
{
    const qsizetype length = text.size();
    const qsizetype p = std::clamp<qsizetype>(position, 0, length);
    // For "ab\ncd" at 4, the feed at 2 gives start 3 and no later feed gives end 5, so the range
    // is {3, 2}.
    const qsizetype before = text.first(p).lastIndexOf(u'\n');
    const qsizetype start = before < 0 ? 0 : before + 1;
    const qsizetype feed = text.indexOf(u'\n', p);
    const qsizetype end = feed < 0 ? length : feed + 1;
    return TextRange{start, end - start};
}

} // namespace Vellumory::Desktop::UI
