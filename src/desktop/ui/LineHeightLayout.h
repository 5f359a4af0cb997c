#pragma once

// The editor's document layout: Qt's plain-text layout, which gives every visual line the natural
// height of its font, with each line made as tall as its block's line height asks (a proportional
// height of 120% makes it 1.2 times the natural height). The text stays at the top of its line;
// the added space lies below it.

#include <QPlainTextDocumentLayout>

namespace Vellumory::Desktop::UI {

class LineHeightLayout final : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit LineHeightLayout(QTextDocument* document);

    // Lays the block out when it is not yet, places its lines at their spaced positions and
    // answers the rectangle that holds them.
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
};

} // namespace Vellumory::Desktop::UI
