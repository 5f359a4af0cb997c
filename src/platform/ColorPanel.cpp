#include "platform/ColorPanel.h"

#include "platform/ColorWell.h"
#include "platform/PanelPlacement.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <vector>

namespace Vellumory::Platform {

namespace {

// What window shows of its controls, on the screen: the whole of each, but only the title of a
// label or a check box, whose frame may run on well beyond it.
QRegion ShownControls(const QWidget& window)
{
    QRegion shown;
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisibleTo(&window))
            continue;
        QRect part = control->rect();
        const auto* label = qobject_cast<const QLabel*>(control);
        if (label || qobject_cast<const QCheckBox*>(control))
            part =
                QStyle::alignedRect(control->layoutDirection(),
                                    label ? label->alignment() : Qt::AlignLeft | Qt::AlignVCenter,
                                    control->sizeHint().boundedTo(part.size()), part);
        shown += QRect(control->mapToGlobal(part.topLeft()), part.size());
    }
    return shown;
}

} // namespace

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

void ColorPanel::PlaceForActiveWell()
{
    QColorDialog& dialog = Dialog();
    const QWidget* anchor = active_ ? active_->window() : nullptr;
    const QScreen* screen = anchor ? anchor->screen() : nullptr;
    if (!screen || dialog.isVisible())
        return;
    const QRect well(active_->mapToGlobal(QPoint(0, 0)), active_->size());
    if (placed_ && !dialog.frameGeometry().intersects(well))
        return;
    dialog.adjustSize();
    QSize size = dialog.frameGeometry().size();
    // Before it was first shown, the panel knows nothing of the frame the window manager will
    // give it: it takes that of the well's window.
    if (size == dialog.size())
        size += anchor->frameGeometry().size() - anchor->size();
    dialog.move(PanelPlacement::Beside(anchor->frameGeometry(), well, ShownControls(*anchor), size,
                                       screen->availableGeometry()));
    placed_ = true;
}

void ColorPanel::OrderFront()
{
    QColorDialog& dialog = Dialog();
    PlaceForActiveWell();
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
