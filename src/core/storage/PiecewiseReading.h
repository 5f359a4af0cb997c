#pragma once

// Takes a text that is costly to copy in pieces, one piece per turn of its thread's event loop,
// so that events waiting meanwhile (a key) wait for one piece at most, and hands the text over
// once it is complete. Stopping drops the reading under way.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace Vellumory::Core::Storage {

class PiecewiseReading : public QObject
{
public:
    // Reads the next piece of the text into a copy of its own; gives the whole text once it is
    // complete, and none while pieces remain.
    using PieceReader = std::function<std::optional<QString>()>;

    explicit PiecewiseReading(QObject* parent);

    // Drops a reading under way and starts reading with reader: its first piece is read at once,
    // the others on later turns of the event loop. complete gets the whole text.
    void Start(PieceReader reader, std::function<void(QString)> complete);
    void Stop();

    // Whether a reading has started and not yet handed over its text or been stopped.
    bool IsReading() const;

private:
    void ReadPiece();

    QTimer next_;
    PieceReader reader_;
    std::function<void(QString)> complete_;
};

} // namespace Vellumory::Core::Storage
