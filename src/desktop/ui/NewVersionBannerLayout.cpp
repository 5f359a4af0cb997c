#include "desktop/ui/NewVersionBannerLayout.h"

#include <algorithm>
#include <cmath>

namespace Vellumory::Desktop::UI {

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
NewVersionBannerLayout::Layout(double buttonsLeft,
                               const std::function<double(double)>& measureTextHeight)
{
    const double textWidth = buttonsLeft - Gap - Margin;
    if (textWidth <= 0)
        return std::nullopt;
    const double textHeight = measureTextHeight(textWidth);
    const double height = std::max(MinimumHeight, std::ceil(textHeight + TextPadding));
    return Frames{height, QRectF(Margin, (height - textHeight) / 2, textWidth, textHeight),
                  (height - ButtonHeight) / 2};
}

bool NewVersionBannerLayout::IsChange(double height, double lastHeight)
{
    return std::abs(height - lastHeight) >= 0.5;
}

} // namespace Vellumory::Desktop::UI
