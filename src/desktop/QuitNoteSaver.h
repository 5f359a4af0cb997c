#pragma once

// The note's save at quit, which must not lose the text without a word: a failed save is tried
// once more; when that fails too, the text goes to a recovery copy and the failure is told on
// standard error and, while the note window is shown, in a modal alert.

#include <QString>
#include <chrono>

class QWidget;

namespace Vellumory::Desktop {

class QuitNoteSaver
{
public:
    // The pause before the second try.
    static constexpr std::chrono::milliseconds RetryPause{500};

    // Saves text as the note; returns whether it was saved. window is the note window.
    static bool Save(const QString& text, const QWidget* window);
};

} // namespace Vellumory::Desktop
