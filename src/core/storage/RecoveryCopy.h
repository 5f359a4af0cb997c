#pragma once

// A copy of the note's text kept where the note itself could not be saved, so that the user can
// take it back by hand: a new file, private to the user, under $XDG_STATE_HOME/Vellumory
// (default ~/.local/state/Vellumory), or in the temporary folder when that cannot be written.

#include <QString>

namespace Vellumory::Core::Storage {

class RecoveryCopy
{
public:
    // Writes text, encoded as the note file is, to a new file named after the current time and
    // returns its path; an empty text when no copy could be written anywhere.
    static QString Write(const QString& text);
};

} // namespace Vellumory::Core::Storage
