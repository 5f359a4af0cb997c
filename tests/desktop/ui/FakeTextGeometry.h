#pragma once

// A text laid out on a grid for the tests of CaretGeometry: every glyph GlyphAdvance wide, every
// visual line LineHeight high, lines broken at "\n", "\r\n" and "\r" and, when WrapColumns is set,
// after that many characters. The view's frame runs from 0 to FrameHeight. Counts the fragment
// queries.

#include "desktop/ui/TextGeometry.h"

#include <QString>
#include <vector>

namespace Vellumory::Desktop::UI {

class FakeTextGeometry : public TextGeometry
{
public:
    QString Text;
    qreal GlyphAdvance = 7;
    qreal LineHeight = 14;
    qreal Padding = 5;
    QPointF Origin{10, 20};
    std::optional<FontMetrics> Metrics = FontMetrics{8, 14};
    qreal Width = 300;
    qreal FrameHeight = 1000;
    int WrapColumns = 0;

    mutable int FragmentQueries = 0;

    // Lays the text out; call after changing Text or WrapColumns.
    void Layout()
    {
        line_.assign(Text.size(), 0);
        column_.assign(Text.size(), 0);
        lineStarts_ = {0};
        int line = 0;
        int column = 0;
        for (qsizetype i = 0; i < Text.size(); ++i) {
            if (WrapColumns > 0 && column == WrapColumns) {
                ++line;
                column = 0;
                lineStarts_.push_back(i);
            }
            line_[i] = line;
            column_[i] = column++;
            const QChar c = Text[i];
            const bool crBeforeLf = c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n';
            if ((c == u'\n' || c == u'\r') && !crBeforeLf) {
                ++line;
                column = 0;
                lineStarts_.push_back(i + 1);
            }
        }
        endsWithBreak_ = !Text.isEmpty() && (Text.back() == u'\n' || Text.back() == u'\r');
    }

    qsizetype Length() const override { return Text.size(); }
    QChar CharAt(qsizetype index) const override { return Text[index]; }
    QRectF LineFragmentRect(qsizetype index) const override
    {
        ++FragmentQueries;
        return QRectF(0, line_[index] * LineHeight, Width, LineHeight);
    }
    qreal GlyphX(qsizetype index) const override { return Padding + column_[index] * GlyphAdvance; }
    QRectF ExtraLineFragmentRect() const override
    {
        if (!endsWithBreak_) {
            return {};
        }
        return QRectF(0, (line_.back() + 1) * LineHeight, Width, LineHeight);
    }
    qreal LineFragmentPadding() const override { return Padding; }
    QPointF ContainerOrigin() const override { return Origin; }
    std::optional<FontMetrics> Font() const override { return Metrics; }
    qreal ViewWidth() const override { return Width; }
    qsizetype LineStartBelow(qreal y) const override
    {
        for (std::size_t line = 0; line < lineStarts_.size(); ++line) {
            if ((static_cast<qreal>(line) + 1) * LineHeight > y) {
                return std::min(lineStarts_[line], Text.size());
            }
        }
        return Text.size();
    }
    qreal NotAboveViewTop(qreal y) const override { return std::max<qreal>(y, 0); }
    qreal NotBelowViewBottom(qreal y) const override { return std::min(y, FrameHeight); }

private:
    std::vector<int> line_;
    std::vector<int> column_;
    std::vector<qsizetype> lineStarts_;
    bool endsWithBreak_ = false;
};

} // namespace Vellumory::Desktop::UI
