#pragma once

// The strip a title-bar style is painted on: a horizontal gradient from a start colour to an end
// colour, or nothing.

#include <QColor>
#include <optional>

namespace Vellumory::Desktop::Sys {

class GradientStrip
{
public:
    virtual ~GradientStrip() = default;

    // Paints from start to end; clears the gradient when either colour is absent.
    virtual void Apply(const std::optional<QColor>& start, const std::optional<QColor>& end) = 0;
};

} // namespace Vellumory::Desktop::Sys
