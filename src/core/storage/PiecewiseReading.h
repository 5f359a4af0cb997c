#pragma once

// Takes a text that is costly to copy in pieces, one piece per turn of its thread's event loop,
// so that events waiting meanwhile (a key) wait for one piece at most, and hands the text over
// once it is complete. Stopping drops the reading under way.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace Vellumory::Core::Storage {

class PiecewiseReading : public QObject
{
public:
    // Appends the next piece of the text to text; answers whether the text is now complete.
    using PieceReader = std::function<bool(QString& text)>;

    explicit PiecewiseReading(QObject* parent);

    // Drops a reading under way and starts reading with reader: its first piece is read at once,
    // the others on later turns of the event loop. complete gets the whole text.
    void Start(PieceReader reader, std::function<void(QString)> complete);
    void Stop();

private:
    void ReadPiece();

    QTimer next_;
    PieceReader reader_;
    std::function<void(QString)> complete_;
    QString text_;
};

} // namespace Vellumory::Core::Storage
