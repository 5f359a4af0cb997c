#pragma once

// Where the caret goes when the note's text is replaced by another version of it (one that
// another program wrote): where it was, as near as the new text allows.

#include <QStringView>

namespace Vellumory::Desktop::Sys {

class NearestCaret
{
public:
    // The caret's place in newText for a caret at caret in oldText (UTF-16 code units). A caret
    // in the start the two texts share stays where it was; one in the end they share keeps its
    // distance from the end; one in what changed stays put, kept inside the changed part of
    // newText. Never inside a character made of two code units.
    static qsizetype After(QStringView oldText, QStringView newText, qsizetype caret);
};

} // namespace Vellumory::Desktop::Sys
