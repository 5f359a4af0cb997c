#include "desktop/ui/NewVersionBannerLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Vellumory::Desktop::UI {

namespace {

// Wider than the message on one line.
constexpr double UnwrappedWidth = 1 << 20;

// The width of the three buttons in one row, with the gaps between them.
constexpr double RowWidth =
    std::accumulate(NewVersionBannerLayout::ButtonWidths.begin(),
                    NewVersionBannerLayout::ButtonWidths.end(), 0.0) +
    NewVersionBannerLayout::Gap * (NewVersionBannerLayout::ButtonWidths.size() - 1);

} // namespace

std::array<QRectF, 3> NewVersionBannerLayout::ButtonFrames(double width)
{
    std::array<QRectF, 3> frames;
    double right = width - Margin;
    for (std::size_t i = 0; i < ButtonWidths.size(); ++i) {
        frames[i] = QRectF(right - ButtonWidths[i], 0, ButtonWidths[i], ButtonHeight);
        right -= ButtonWidths[i] + Gap;
    }
    return frames;
}

std::optional<NewVersionBannerLayout::Frames>
NewVersionBannerLayout::Layout(double width, const std::function<double(double)>& measureTextHeight)
{
    const double besideWidth = width - Margin - RowWidth - Gap - Margin;
    if (besideWidth > 0) {
        const double oneLine = measureTextHeight(UnwrappedWidth);
        const double textHeight = measureTextHeight(besideWidth);
        // Half a line more than the lines allowed, so that leading and rounding never count as
        // a line.
        if (textHeight < (MaxLinesBesideButtons + 0.5) * oneLine)
            return InOneRow(width, besideWidth, textHeight);
    }
    const double textWidth = width - 2 * Margin;
    if (textWidth <= 0)
        return std::nullopt;
    return Stacked(width, textWidth, measureTextHeight(textWidth));
}

NewVersionBannerLayout::Frames NewVersionBannerLayout::InOneRow(double width, double textWidth,
                                                                double textHeight)
{
    const double height = std::max(MinimumHeight, std::ceil(textHeight + TextPadding));
    Frames frames{height, QRectF(Margin, (height - textHeight) / 2, textWidth, textHeight),
                  ButtonFrames(width)};
    for (QRectF& button : frames.Buttons)
        button.moveTop((height - ButtonHeight) / 2);
    return frames;
}

NewVersionBannerLayout::Frames NewVersionBannerLayout::Stacked(double width, double textWidth,
                                                               double textHeight)
{
    // The buttons in rows from the top, each row filled from the right edge leftwards; the
    // height of the rows places them once their number is known.
    std::array<QRectF, 3> buttons;
    std::array<std::size_t, 3> rowOf{};
    std::size_t rows = 0;
    double right = 0;
    for (std::size_t i = 0; i < ButtonWidths.size(); ++i) {
        if (rows == 0 || right - ButtonWidths[i] < Margin) {
            ++rows;
            right = width - Margin;
        }
        rowOf[i] = rows - 1;
        buttons[i] = QRectF(right - ButtonWidths[i], 0, ButtonWidths[i], ButtonHeight);
        right -= ButtonWidths[i] + Gap;
    }

    const double padding = TextPadding / 2;
    const double height =
        std::ceil(padding + textHeight + Gap + double(rows) * (ButtonHeight + Gap) - Gap + padding);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i].moveTop(padding + double(rows - 1 - rowOf[i]) * (ButtonHeight + Gap));
    return {height, QRectF(Margin, height - padding - textHeight, textWidth, textHeight), buttons};
}

bool NewVersionBannerLayout::IsChange(double height, double lastHeight)
{
    return std::abs(height - lastHeight) >= 0.5;
}

} // namespace Vellumory::Desktop::UI
