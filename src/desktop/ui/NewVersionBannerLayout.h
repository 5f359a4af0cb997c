#pragma once

#include <QRectF>
#include <array>
#include <functional>
#include <optional>

namespace Vellumory::Desktop::UI {

// The arithmetic of the new-version banner, in points with the origin at the bottom left. Where
// the banner is wide enough, the three buttons stand in a row along its right edge and the
// message wraps in the space left of them, on two lines at most; a narrower banner puts the
// message on top across its whole width and the buttons below it, right-aligned, as many to a
// row as fit. The banner is as tall as that needs.
class NewVersionBannerLayout
{
public:
    static constexpr double Margin = 12;
    static constexpr double Gap = 8;
    static constexpr double ButtonHeight = 22;
    static constexpr double MinimumHeight = 38;
    static constexpr double TextPadding = 20;
    // The most lines the message takes beside the buttons before they move below it.
    static constexpr int MaxLinesBesideButtons = 2;
    // "Visit download page", "Never check for updates", "Remind me later", right to left.
    static constexpr std::array<double, 3> ButtonWidths = {150, 180, 130};

    // The buttons' frames in a row along the right edge of a banner of that width, from the
    // right edge leftwards.
    static std::array<QRectF, 3> ButtonFrames(double width);

    struct Frames
    {
        double Height;
        QRectF Label;
        // In the order of ButtonWidths.
        std::array<QRectF, 3> Buttons;
    };
    // The banner's height and its children's frames at that width, given how tall the message is
    // when wrapped to a width; none when no width is left for the message.
    static std::optional<Frames> Layout(double width,
                                        const std::function<double(double)>& measureTextHeight);

    // Whether a new height differs enough from the last reported one to be reported.
    static bool IsChange(double height, double lastHeight);

private:
    static Frames InOneRow(double width, double textWidth, double textHeight);
    static Frames Stacked(double width, double textWidth, double textHeight);
};

} // namespace Vellumory::Desktop::UI
