#pragma once

// Copies a document's text, line breaks as line feeds (as BlockCaretTextView::Text gives it), in
// pieces of about PieceLength characters, for a copy taken across turns of the event loop. A
// line longer than that is one piece. An edit of the document while it is copied is applied to
// what has been copied already, so the whole text handed over is the document's text at the
// moment its last piece was read.

#include <QObject>
#include <QString>
#include <optional>

class QTextBlock;
class QTextDocument;

namespace Vellumory::Desktop::UI {

class DocumentTextReader : public QObject
{
public:
    // About a tenth of a millisecond of copying, per line more for short lines.
    static constexpr qsizetype PieceLength = qsizetype{1} << 17;

    explicit DocumentTextReader(const QTextDocument& document, qsizetype pieceLength = PieceLength);

    // Copies the next piece; gives the whole text once the copy is complete, none before.
    std::optional<QString> operator()();

private:
    // Applies an edit at position that replaced removed characters with added ones.
    void FollowEdit(int position, int removed, int added);

    // Appends the document's text from position from up to position to, within block.
    static void AppendBlockText(QString& text, const QTextBlock& block, qsizetype from,
                                qsizetype to);

    const QTextDocument* document_;
    const qsizetype pieceLength_;
    // The document's text from its start up to the length of the copy, which always ends at the
    // start of the text still to be copied.
    QString copy_;
    bool started_ = false;
};

} // namespace Vellumory::Desktop::UI
