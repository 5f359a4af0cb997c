#include "desktop/ui/DocumentTextReader.h"

#include <QTextDocument>

namespace Vellumory::Desktop::UI {

DocumentTextReader::DocumentTextReader(const QTextDocument& document, qsizetype pieceLength)
    : document_(&document), next_(document.begin()), pieceLength_(pieceLength)
{}

bool DocumentTextReader::operator()(QString& text)
{
    if (!started_) {
        // One allocation for the whole text: growing it piece by piece would copy it again.
        text.reserve(document_->characterCount());
        started_ = true;
    }
    qsizetype read = 0;
    while (next_.isValid()) {
        const QString line = next_.text();
        text += line;
        read += line.size() + 1;
        next_ = next_.next();
        if (!next_.isValid())
            break;
        text += u'\n';
        if (read >= pieceLength_)
            return false;
    }
    return true;
}

} // namespace Vellumory::Desktop::UI
