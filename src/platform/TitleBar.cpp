#include "platform/TitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

namespace Vellumory::Platform {

namespace {

// Layout positions: the three buttons, then the menu bar, the title and the accessory.
constexpr int kMenuBarIndex = 3;

} // namespace

TitleBar::TitleBar(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this))
{
    layout_->setContentsMargins(6, 0, 6, 0);
    layout_->setSpacing(2);

    connect(AddButton(QStringLiteral("CloseButton"), QStyle::SP_TitleBarCloseButton),
            &QToolButton::clicked, this, [this] { window()->close(); });
    connect(AddButton(QStringLiteral("MinimizeButton"), QStyle::SP_TitleBarMinButton),
            &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    zoom_ = AddButton(QStringLiteral("ZoomButton"), QStyle::SP_TitleBarMaxButton);
    connect(zoom_, &QToolButton::clicked, this, &TitleBar::ToggleZoom);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("TitleLabel"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout_->addWidget(title_, 1);
}

QToolButton* TitleBar::AddButton(const QString& name, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(icon, nullptr, this));
    button->setIconSize(QSize(14, 14));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    layout_->addWidget(button);
    return button;
}

void TitleBar::SetTitle(const QString& title)
{
    title_->setText(title);
}

void TitleBar::SetMenuBar(QWidget* menuBar)
{
    Replace(menuBar_, menuBar, kMenuBarIndex);
}

void TitleBar::SetTrailingAccessory(QWidget* accessory)
{
    Replace(accessory_, accessory, layout_->indexOf(title_) + 1);
}

void TitleBar::Replace(QPointer<QWidget>& slot, QWidget* widget, int index)
{
    if (widget == slot) {
        return;
    }
    delete slot.data();
    slot = widget;
    if (widget) {
        layout_->insertWidget(index, widget);
        widget->show();
    }
}

void TitleBar::SetAppearsTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

int TitleBar::PreferredHeight() const
{
    return std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                    layout_->sizeHint().height());
}

void TitleBar::SetZoomed(bool zoomed)
{
    zoom_->setIcon(style()->standardIcon(
        zoomed ? QStyle::SP_TitleBarNormalButton : QStyle::SP_TitleBarMaxButton, nullptr, this));
}

void TitleBar::ToggleZoom()
{
    QWidget* target = window();
    if (target->isMaximized()) {
        target->showNormal();
    } else {
        target->showMaximized();
    }
}

void TitleBar::paintEvent(QPaintEvent*)
{
    if (transparent_) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    QWindow* handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle) {
        handle->startSystemMove();
    }
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        ToggleZoom();
    }
}

} // namespace Vellumory::Platform
