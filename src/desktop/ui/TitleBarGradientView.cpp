#include "desktop/ui/TitleBarGradientView.h"

#include "platform/TitledWindow.h"

#include <QLinearGradient>
#include <QPainter>

namespace Vellumory::Desktop::UI {

TitleBarGradientView::TitleBarGradientView(QWidget* parent) : QWidget(parent) {}

std::pair<std::optional<QColor>, std::optional<QColor>> TitleBarGradientView::CurrentColors() const
{
    if (!colors_) {
        return {std::nullopt, std::nullopt};
    }
    return {colors_->first, colors_->second};
}

void TitleBarGradientView::Apply(const std::optional<QColor>& start,
                                 const std::optional<QColor>& end)
{
    if (start && end) {
        colors_.emplace(*start, *end);
    } else {
        colors_.reset();
    }
    // The window's title bar draws its texts to read over the gradient.
    if (auto* titled = qobject_cast<Platform::TitledWindow*>(window()))
        titled->SetTitleBarUnderlay(colors_);
    update();
}

void TitleBarGradientView::paintEvent(QPaintEvent*)
{
    if (!colors_) {
        return;
    }
    // Painted from the current size on every paint, so the gradient always spans the view.
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, colors_->first);
    gradient.setColorAt(1, colors_->second);
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}

} // namespace Vellumory::Desktop::UI
