#include "desktop/SaveFailureIndicator.h"

#include "core/storage/SaveNoteService.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace Vellumory::Desktop {

using Core::Storage::SaveNoteService;

const QString SaveFailureIndicator::Marker = QStringLiteral(" \u2014 Not Saved");

SaveFailureIndicator::SaveFailureIndicator(QWidget& window, std::FILE* log)
    : QObject(&window), window_(window), title_(window.windowTitle()), log_(log)
{
    // Told on the saving thread; the outcomes reach this thread in the order they came.
    SaveNoteService::ObserveBackgroundSaves([this](const Core::Storage::PathError& failure) {
        QMetaObject::invokeMethod(
            this, [this, failure] { Record(failure); }, Qt::QueuedConnection);
    });
}

SaveFailureIndicator::~SaveFailureIndicator()
{
    SaveNoteService::ObserveBackgroundSaves({});
}

void SaveFailureIndicator::Record(const Core::Storage::PathError& failure)
{
    const bool failing = bool(failure);
    if (failing == failing_)
        return;
    failing_ = failing;
    window_.setWindowTitle(failing ? title_ + Marker : title_);
    if (!failing)
        return;
    // Written directly: the application keeps Qt's own messages off the console.
    std::fprintf(
        log_,
        "Vellumory: the note could not be saved (%s: %s); it is tried again every %d seconds.\n",
        qPrintable(QDir::toNativeSeparators(QFile::decodeName(failure.Path))),
        failure.Code.message().c_str(), int(SaveNoteService::RetryDelay.count()));
    std::fflush(log_);
}

} // namespace Vellumory::Desktop
