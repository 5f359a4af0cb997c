/*
 * Reads the saved "x y width height" text into 64-bit numbers and picks the screen whose rectangle
 * shares the largest area with the frame. It then fits each axis on its own: the length is clamped
 * between the minimum (or the screen's length when that is smaller) and the screen's length, and
 * the start is then clamped so the frame lies wholly on that screen.
 */
#include "platform/SavedFrame.h"

#include <algorithm>
#include <array>

namespace Vellumory::Platform {

namespace {

// A frame as saved; its far edges can lie beyond the range of int, so it is measured in 64 bits.
struct Frame
{
    qint64 X = 0;
    qint64 Y = 0;
    qint64 Width = 0;
    qint64 Height = 0;
};

std::optional<Frame> Parse(QStringView text)
{
    const auto parts = text.split(u' ');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    std::array<qint64, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        bool ok = false;
        // toInt parses into int, so each number must fit in int; a non-number fails, and so does a
        // doubled space, which yields an empty part.
        numbers[i] = parts[static_cast<qsizetype>(i)].toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    if (numbers[2] <= 0 || numbers[3] <= 0) {
        return std::nullopt;
    }
    return Frame{numbers[0], numbers[1], numbers[2], numbers[3]};
}

qint64 Overlap(qint64 start, qint64 length, qint64 otherStart, qint64 otherLength)
{
    // The length of the segments' common part, or 0 when they do not meet; for example, start 100
    // length 50 against 120 length 200 gives min(150, 320) - max(100, 120) = 30.
    return std::max<qint64>(0, std::min(start + length, otherStart + otherLength) -
                                   std::max(start, otherStart));
}

// The length fitted to a screen side of the given length, and its start moved onto that side.
std::pair<int, int> Fit(qint64 start, qint64 length, qint64 screenStart, qint64 screenLength,
                        qint64 minimum)
{
    // Example: start -50, length 2000, screen 0 to 1920, minimum 320 gives fitted clamp(2000, 320,
    // 1920) = 1920 and moved clamp(-50, 0, 0) = 0.
    const qint64 fitted = std::clamp(length, std::min(minimum, screenLength), screenLength);
    const qint64 moved = std::clamp(start, screenStart, screenStart + screenLength - fitted);
    return {static_cast<int>(moved), static_cast<int>(fitted)};
}

} // namespace

QString SavedFrame::Format(const QRect& frame)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

std::optional<QRect> SavedFrame::Restore(QStringView text, const QList<QRect>& screens)
{
    const std::optional<Frame> frame = Parse(text);
    if (!frame) {
        return std::nullopt;
    }
    const QRect* landing = nullptr;
    qint64 largest = 0;
    for (const QRect& screen : screens) {
        const qint64 area = Overlap(frame->X, frame->Width, screen.x(), screen.width()) *
                            Overlap(frame->Y, frame->Height, screen.y(), screen.height());
        // Strict comparison: a tie keeps the earlier screen, and a frame that overlaps no screen
        // leaves landing null.
        if (area > largest) {
            largest = area;
            landing = &screen;
        }
    }
    if (!landing) {
        return std::nullopt;
    }
    const auto [x, width] =
        Fit(frame->X, frame->Width, landing->x(), landing->width(), MinimumSize.width());
    const auto [y, height] =
        Fit(frame->Y, frame->Height, landing->y(), landing->height(), MinimumSize.height());
    return QRect(x, y, width, height);
}

} // namespace Vellumory::Platform
