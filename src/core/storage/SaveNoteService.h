#pragma once

// The store of the application's one note, a single plain-text file under the user's data
// folder. It loads the note once at launch, saves it in the background half a second after the
// last change of a burst (or a few seconds after a change, when typing never pauses) and at once
// on quit, and always replaces the file atomically. A failed
// background save is tried again by itself; the save at quit tells its caller how it went.

#include "core/storage/PathError.h"
#include "core/storage/PiecewiseReading.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace Vellumory::Core::Storage {

class SaveNoteService
{
public:
    // The first-run text, returned by Load while there is no note file.
    static const QString WelcomeText;

    // The quiet period of SaveDebounced.
    static constexpr std::chrono::milliseconds DebounceDelay{500};
    // The pause before a failed background save is tried again with the same text.
    static constexpr std::chrono::seconds RetryDelay{3};
    // How long a change may wait for SaveDebounced with a text reader to start taking the text
    // while changes keep coming: typing that never pauses for the quiet period is then still
    // saved, at most this much and the time of one save behind. A save of a 20 MB note costs
    // 0.2 to 0.4 s of a core, so typing without a break spends about a tenth of a core on saving
    // it at most.
    static constexpr std::chrono::seconds LongestWait{3};

    // $XDG_DATA_HOME/Vellumory/note.md ($XDG_DATA_HOME defaults to ~/.local/share), looked up
    // once and fixed for the life of the process.
    static const QString& FilePath();

    // Whether a note file exists at FilePath; a folder there counts as none. The first-run test.
    static bool NoteFileExists();

    // The note; the welcome text when there is no note file; an empty text when it cannot be
    // read. Something at FilePath that was not read as it stands (an unreadable file, a folder,
    // bytes that are not valid in their encoding) is moved aside, to note.md.unreadable (or
    // note.md.unreadable-2, -3, ... when that name is taken), by the first save that follows,
    // never replaced. When FilePath is a symbolic link, saves replace the regular file it leads
    // to, which keeps its mode; a link to anything else, or to a note that was not read as it
    // stands, is itself moved aside, and what it leads to is left as it is. Standard error tells
    // where anything moved aside went.
    //
    // The store remembers which file it read here, and which one each save wrote: its inode,
    // size and time of modification. A save that finds another file at FilePath, or this one
    // changed (another program wrote it meanwhile), moves that file aside first, to
    // note.md.conflict (or note.md.conflict-2, -3, ...), and says so on standard error.
    static QString Load();

    // When another program has changed or replaced the note file since the store last read or
    // wrote it, and no change of the text waits to be saved, reads the file as Load does and
    // returns its text; the store then takes that text for the one the editor holds. Otherwise
    // none, and the next save keeps the other program's file aside.
    static std::optional<QString> ReloadChangedNote();

    // Creates the note's folder, and its missing parents, for the user alone (mode 0700) when
    // it is missing, and narrows it to the user when an earlier version left it open to others.
    // The launch and every save do this first.
    static std::error_code EnsureDirectory();

    // Saves text in the background once DebounceDelay has passed without another save, and
    // cancels the save scheduled before. Returns at once.
    static void SaveDebounced(const QString& text);

    // The same debounce, for a caller whose text is costly to copy: when the quiet period ends,
    // or a change has waited LongestWait, a reader made by readText takes the text in pieces on
    // the event loop of owner's thread, one piece per turn, so that a key pressed meanwhile
    // waits for one piece at most, and the text is saved once complete. Every call stands for a
    // change. The reader follows the changes made while it reads, so a reading under way is
    // kept, and so is a save of its text that is writing: a change after the reading is saved by
    // the next one. A save still waiting goes away with owner.
    static void SaveDebounced(QObject* owner,
                              std::function<PiecewiseReading::PieceReader()> readText);

    // Whether the quit has nothing to write: the note file holds the text of the latest change
    // (no change since Load read it as it stands, or the debounced save of the last
    // SaveDebounced has been written with no save cancelled since), and a note file is still
    // there. A file that another program has changed meanwhile holds a newer text, which stays.
    static bool LatestChangeSaved();

    // Has observer told, on the saving thread, how each background save that was not cancelled
    // went: why and where it failed, or none; a failed save is told again at each of its
    // retries. One observer at a time: an empty one ends the telling, and returns once a call
    // under way has ended.
    static void ObserveBackgroundSaves(std::function<void(const PathError&)> observer);

    // Saves text before returning. A background save still pending or writing is cancelled or
    // waited for first, so the note file ends up holding exactly this text. Returns why and
    // where the save failed, or none.
    static PathError SaveImmediate(const QString& text);
};

} // namespace Vellumory::Core::Storage
