#pragma once

// Shows that the note is not on disk while its background saves fail: the window's title carries
// a marker until a save goes through, and standard error gets one line for each run of failures.

#include "core/storage/PathError.h"

#include <QObject>
#include <QString>
#include <cstdio>

class QWidget;

namespace Vellumory::Desktop {

class SaveFailureIndicator : public QObject
{
public:
    // Follows the window's title while the last save has failed.
    static const QString Marker;

    // Watches the note store's background saves for window, which owns the indicator; the lines
    // go to log.
    explicit SaveFailureIndicator(QWidget& window, std::FILE* log = stderr);
    ~SaveFailureIndicator() override;
    SaveFailureIndicator(const SaveFailureIndicator&) = delete;
    SaveFailureIndicator& operator=(const SaveFailureIndicator&) = delete;

    // How a save went: why and where it failed, or none. On the window's thread.
    void Record(const Core::Storage::PathError& failure);

private:
    QWidget& window_;
    // The window's title without the marker.
    const QString title_;
    std::FILE* const log_;
    bool failing_ = false;
};

} // namespace Vellumory::Desktop
