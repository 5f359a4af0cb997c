#include "platform/PanelWindow.h"

#include "platform/Autoresizer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace Vellumory::Platform {

PanelWindow::PanelWindow(const QSizeF& contentSize, const QString& title)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    setFixedSize(contentSize.toSize());
    layout_ = new Autoresizer(this);
}

void PanelWindow::Add(QWidget* control, const QRectF& frame)
{
    control->setParent(this);
    layout_->SetFrame(control, frame);
}

void PanelWindow::Center()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void PanelWindow::MakeKeyAndOrderFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void PanelWindow::OrderFrontCenteredOnce()
{
    if (!hasCentered_) {
        Center();
        hasCentered_ = true;
    }
    MakeKeyAndOrderFront();
}

void PanelWindow::closeEvent(QCloseEvent* event)
{
    if (WillClose)
        WillClose();
    event->accept();
}

} // namespace Vellumory::Platform
