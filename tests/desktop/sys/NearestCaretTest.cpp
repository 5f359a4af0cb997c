/*
 * Checks NearestCaret::After, which moves a caret from an old text to a new one. A caret before
 * the changed part stays put. One after it keeps its distance from the end: 9 in a 13-unit text is
 * 4 from the end, so it becomes 7 in 11 units. One inside a part that shrank ends at most at the
 * end of the new part, here 5. A caret never lands between the two code units of one character.
 */
#include "desktop/sys/NearestCaret.h"

#include <QString>
#include <gtest/gtest.h>

using Vellumory::Desktop::Sys::NearestCaret;
using namespace Qt::StringLiterals;

TEST(NearestCaret, StaysWhereItWasAsNearAsTheNewTextAllows)
{
    struct Case
    {
        const char* Name;
        QString Old;
        QString New;
        qsizetype Caret;
        qsizetype Expected;
    };
    const Case cases[] = {
        {"before the change", u"one two three"_s, u"one 2 three"_s, 2, 2},
        {"after the change keeps its distance from the end", u"one two three"_s, u"one 2 three"_s,
         9, 7},
        {"at the end of a text that grew at its end", u"abc"_s, u"abc and more"_s, 3, 3},
        {"at the end of a text that grew at its start", u"abc"_s, u"more abc"_s, 3, 8},
        {"inside the changed part", u"one two three"_s, u"one 22222 three"_s, 5, 5},
        {"inside a changed part that shrank", u"one twenty three"_s, u"one 2 three"_s, 9, 5},
        {"a wholly different text", u"abcdef"_s, u"xyz"_s, 5, 3},
        {"an emptied text", u"abc"_s, u""_s, 2, 0},
        {"a repeated letter counts once", u"aaa"_s, u"aa"_s, 3, 2},
        {"past the old end", u"abc"_s, u"abcd"_s, 99, 3},
        {"not inside a character of two code units", u"a--b"_s, u"a\U0001F600b"_s, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestCaret::After(c.Old, c.New, c.Caret), c.Expected) << c.Name;
    }
}
