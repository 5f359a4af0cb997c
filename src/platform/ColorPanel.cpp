#include "platform/ColorPanel.h"

#include "platform/ColorWell.h"

#include <QColorDialog>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

namespace Vellumory::Platform {

ColorPanel& ColorPanel::Shared()
{
    static auto* panel = new ColorPanel;
    return *panel;
}

QColorDialog& ColorPanel::Dialog()
{
    if (!dialog_) {
        dialog_ = new QColorDialog;
        // A desktop's own colour chooser has buttons of its own and reports only at the end.
        dialog_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        dialog_->setOption(QColorDialog::ShowAlphaChannel, showsAlpha_);
        dialog_->setWindowTitle(QStringLiteral("Colors"));
        QObject::connect(dialog_, &QColorDialog::currentColorChanged, dialog_,
                         [this](const QColor& color) { UserPicked(color); });
        // Closing the panel ends the editing of the active well.
        QObject::connect(dialog_, &QDialog::finished, dialog_, [this] {
            if (active_)
                active_->Deactivate();
        });
    }
    return *dialog_;
}

void ColorPanel::SetShowsAlpha(bool shows)
{
    showsAlpha_ = shows;
    if (dialog_) {
        const QSignalBlocker blocker(dialog_);
        dialog_->setOption(QColorDialog::ShowAlphaChannel, shows);
    }
}

QColor ColorPanel::Color() const
{
    return dialog_ ? dialog_->currentColor() : QColor(Qt::white);
}

void ColorPanel::SetColor(const QColor& color)
{
    QColorDialog& dialog = Dialog();
    const QSignalBlocker blocker(&dialog);
    dialog.setCurrentColor(color);
}

QPoint ColorPanel::PlaceBeside(const QRect& anchor, const QSize& size, const QRect& screen)
{
    constexpr int kGap = 8;
    int x = anchor.right() + 1 + kGap;
    if (x + size.width() > screen.right() + 1)
        x = anchor.left() - kGap - size.width();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    const int y = std::clamp(anchor.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

void ColorPanel::OrderFront()
{
    QColorDialog& dialog = Dialog();
    if (!placed_ && active_) {
        const QWidget* anchor = active_->window();
        if (const QScreen* screen = anchor->screen()) {
            dialog.adjustSize();
            dialog.move(PlaceBeside(anchor->frameGeometry(), dialog.frameGeometry().size(),
                                    screen->availableGeometry()));
            placed_ = true;
        }
    }
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void ColorPanel::OrderOut()
{
    if (dialog_)
        dialog_->hide();
}

bool ColorPanel::IsVisible() const
{
    return dialog_ && dialog_->isVisible();
}

QWidget* ColorPanel::Window() const
{
    return dialog_;
}

ColorPanel::Token ColorPanel::AddObserver(Observer observer)
{
    const Token token = nextToken_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void ColorPanel::RemoveObserver(Token token)
{
    observers_.erase(token);
}

void ColorPanel::UserPicked(const QColor& color)
{
    if (active_)
        active_->TakeColor(color);
    // An observer may add or remove observers, itself included: walk a snapshot of the tokens
    // and skip any that is gone by its turn.
    std::vector<Token> tokens;
    tokens.reserve(observers_.size());
    for (const auto& entry : observers_)
        tokens.push_back(entry.first);
    for (Token token : tokens) {
        const auto it = observers_.find(token);
        if (it == observers_.end())
            continue;
        const Observer observer = it->second;
        observer(color);
    }
}

void ColorPanel::Activate(ColorWell& well)
{
    if (active_ == &well)
        return;
    if (active_)
        active_->Deactivate();
    active_ = &well;
    SetColor(well.Color());
}

void ColorPanel::Deactivate(const ColorWell& well)
{
    if (active_ == &well)
        active_ = nullptr;
}

} // namespace Vellumory::Platform
