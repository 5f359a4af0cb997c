#include "desktop/ui/DocumentTextReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace Vellumory::Desktop::UI {

namespace {

// Room reserved beyond the text for what is typed or pasted while it is copied, so that the copy
// does not move to a larger buffer, and copy the whole text again, while a key waits.
constexpr qsizetype RoomForEdits = qsizetype{1} << 16;

} // namespace

DocumentTextReader::DocumentTextReader(const QTextDocument& document, qsizetype pieceLength)
    : document_(&document), pieceLength_(pieceLength)
{
    connect(&document, &QTextDocument::contentsChange, this, &DocumentTextReader::FollowEdit);
}

void DocumentTextReader::AppendBlockText(QString& text, const QTextBlock& block, qsizetype from,
                                         qsizetype to)
{
    const QString line = block.text();
    const qsizetype start = block.position();
    const qsizetype lineFrom = std::clamp(from - start, qsizetype{0}, line.size());
    const qsizetype lineTo = std::clamp(to - start, lineFrom, line.size());
    text += QStringView(line).mid(lineFrom, lineTo - lineFrom);
    // The line break after the line sits at the position just past its text.
    if (to > start + line.size() && from <= start + line.size() && block.next().isValid())
        text += u'\n';
}

std::optional<QString> DocumentTextReader::operator()()
{
    if (!started_) {
        // One allocation for the whole text: growing it piece by piece would copy it again.
        copy_.reserve(document_->characterCount() + RoomForEdits);
        started_ = true;
    }
    const qsizetype start = copy_.size();
    for (QTextBlock block = document_->findBlock(int(start)); block.isValid();
         block = block.next()) {
        AppendBlockText(copy_, block, copy_.size(), block.position() + block.length());
        if (!block.next().isValid())
            break;
        if (copy_.size() - start >= pieceLength_)
            return std::nullopt;
    }
    disconnect(document_, &QTextDocument::contentsChange, this, &DocumentTextReader::FollowEdit);
    return std::move(copy_);
}

void DocumentTextReader::FollowEdit(int position, int removed, int added)
{
    const qsizetype copied = copy_.size();
    if (position >= copied)
        return;
    // An edit reaching past the copy changed text not copied yet: the copy ends where it began.
    if (position + qsizetype{removed} > copied) {
        copy_.truncate(position);
        return;
    }
    QString text;
    const int end = position + added;
    for (QTextBlock block = document_->findBlock(position);
         block.isValid() && block.position() < end; block = block.next())
        AppendBlockText(text, block, position, end);
    copy_.replace(position, removed, text);
}

} // namespace Vellumory::Desktop::UI
