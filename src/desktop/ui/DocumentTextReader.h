#pragma once

// Reads a document's text, line breaks as line feeds (as BlockCaretTextView::Text gives it), in
// pieces of about PieceLength characters, for a copy taken across turns of the event loop. A
// line longer than that is one piece. The document must not change while it is read.

#include <QString>
#include <QTextBlock>

class QTextDocument;

namespace Vellumory::Desktop::UI {

class DocumentTextReader
{
public:
    // About a tenth of a millisecond of copying, per line more for short lines.
    static constexpr qsizetype PieceLength = qsizetype{1} << 17;

    explicit DocumentTextReader(const QTextDocument& document, qsizetype pieceLength = PieceLength);

    // Appends the next piece to text, which holds the pieces read so far; answers whether the
    // whole text is in.
    bool operator()(QString& text);

private:
    const QTextDocument* document_;
    QTextBlock next_;
    qsizetype pieceLength_;
    bool started_ = false;
};

} // namespace Vellumory::Desktop::UI
