/*
 * Runs up to two saves on the calling thread with a pause between them, then keeps the text in a
 * recovery copy and reports the failure on standard error and, with a visible window, in a modal
 * alert.
 */
#include "desktop/QuitNoteSaver.h"

#include "core/storage/RecoveryCopy.h"
#include "core/storage/SaveNoteService.h"
#include "desktop/sys/Alert.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <cstdio>
#include <thread>

namespace Vellumory::Desktop {

using Core::Storage::RecoveryCopy;
using Core::Storage::SaveNoteService;

bool QuitNoteSaver::Save(const QString& text, const QWidget* window)
{
    Core::Storage::PathError failure = SaveNoteService::SaveImmediate(text);
    if (failure) {
        // The pause blocks the calling thread; only the second failure is reported, the first is
        // dropped.
        std::this_thread::sleep_for(RetryPause);
        failure = SaveNoteService::SaveImmediate(text);
    }
    if (!failure)
        return true;

    const QString path = QDir::toNativeSeparators(QFile::decodeName(failure.Path));
    const QString reason = QString::fromStdString(failure.Code.message());
    // An empty path from RecoveryCopy::Write is taken as no copy written, which picks the first
    // message.
    const QString copy = QDir::toNativeSeparators(RecoveryCopy::Write(text));
    const QString kept = copy.isEmpty()
                             ? QStringLiteral("No copy of the text could be written either.")
                             : QStringLiteral("The text was kept in %1.").arg(copy);
    // Written directly: the application keeps Qt's own messages off the console.
    std::fprintf(stderr, "Vellumory: the note could not be saved (%s: %s). %s\n", qPrintable(path),
                 qPrintable(reason), qPrintable(kept));
    std::fflush(stderr);

    // RunModal rather than Run, since at quit no later turn of the event loop may come to show a
    // posted alert.
    if (window && window->isVisible()) {
        Sys::Alert alert;
        alert.MessageText = QStringLiteral("The note could not be saved");
        alert.InformativeText =
            QStringLiteral("Vellumory could not write %1 (%2).\n\n%3").arg(path, reason, kept);
        alert.AlertStyle = Platform::ModalAlert::Warning;
        alert.RunModal();
    }
    return false;
}

} // namespace Vellumory::Desktop
