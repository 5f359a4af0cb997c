#pragma once

#include <QRectF>
#include <array>
#include <functional>
#include <optional>

namespace Vellumory::Desktop::UI {

// The arithmetic of the new-version banner, in points with the origin at the bottom left: three
// buttons along the right edge, the wrapping message in the space left of them, and the height
// that the message needs.
class NewVersionBannerLayout
{
public:
    static constexpr double Margin = 12;
    static constexpr double Gap = 8;
    static constexpr double ButtonHeight = 22;
    static constexpr double MinimumHeight = 38;
    static constexpr double TextPadding = 20;
    // "Visit download page", "Never check for updates", "Remind me later", right to left.
    static constexpr std::array<double, 3> ButtonWidths = {150, 180, 130};

    // The buttons' frames in a banner of that width, from the right edge leftwards.
    static std::array<QRectF, 3> ButtonFrames(double width);

    struct Frames
    {
        double Height;
        QRectF Label;
        // The y of every button in a banner of Height.
        double ButtonY;
    };
    // The banner's height and the message's frame, given the leftmost button's x and how tall
    // the message is at a given width; none when no width is left for the message.
    static std::optional<Frames> Layout(double buttonsLeft,
                                        const std::function<double(double)>& measureTextHeight);

    // Whether a new height differs enough from the last reported one to be reported.
    static bool IsChange(double height, double lastHeight);
};

} // namespace Vellumory::Desktop::UI
