/*
 * A zero-interval single-shot timer paces the reading: each ReadPiece calls the reader once and
 * rearms the timer until the reader yields the whole text.
 */
#include "core/storage/PiecewiseReading.h"

#include <utility>

namespace Vellumory::Core::Storage {

PiecewiseReading::PiecewiseReading(QObject* parent) : QObject(parent)
{
    next_.setSingleShot(true);
    next_.setInterval(0);
    connect(&next_, &QTimer::timeout, this, &PiecewiseReading::ReadPiece);
}

void PiecewiseReading::Start(PieceReader reader, std::function<void(QString)> complete)
{
    Stop();
    reader_ = std::move(reader);
    complete_ = std::move(complete);
    ReadPiece();
}

void PiecewiseReading::Stop()
{
    next_.stop();
    reader_ = nullptr;
    complete_ = nullptr;
}

bool PiecewiseReading::IsReading() const
{
    return bool(reader_);
}

void PiecewiseReading::ReadPiece()
{
    std::optional<QString> text = reader_();
    if (!text) {
        next_.start();
        return;
    }
    // Moved out before Stop clears the members, so complete may call Start again without
    // destroying itself while it runs.
    const std::function<void(QString)> complete = std::move(complete_);
    Stop();
    complete(*std::move(text));
}

} // namespace Vellumory::Core::Storage
