#pragma once

// The strip behind the note window's title bar: paints a horizontal gradient from a start
// colour at the left edge to an end colour at the right edge, or nothing.

#include "desktop/sys/GradientStrip.h"

#include <QColor>
#include <QWidget>
#include <optional>
#include <utility>

namespace Vellumory::Desktop::UI {

class TitleBarGradientView : public QWidget, public Sys::GradientStrip
{
    Q_OBJECT
public:
    explicit TitleBarGradientView(QWidget* parent = nullptr);

    // The gradient's start and end colours, or two absent colours when it paints nothing.
    std::pair<std::optional<QColor>, std::optional<QColor>> CurrentColors() const;

    // Paints from start to end; clears the gradient when either colour is absent.
    void Apply(const std::optional<QColor>& start, const std::optional<QColor>& end) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::pair<QColor, QColor>> colors_;
};

} // namespace Vellumory::Desktop::UI
