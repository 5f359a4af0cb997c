#include "platform/PanelWindow.h"

#include "platform/Autoresizer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QStyle>

namespace Vellumory::Platform {

PanelWindow::PanelWindow(const QSizeF& contentSize, const QString& title)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    setFixedSize(contentSize.toSize());
    layout_ = new Autoresizer(this);

    // As shortcuts, the keys reach the window whatever control has the focus, and Ctrl+W also
    // under a layout whose letters are not Latin.
    auto* closeAction = new QAction(this);
    closeAction->setShortcuts(QList<QKeySequence>{QKeySequence(Qt::Key_Escape)} +
                              QKeySequence::keyBindings(QKeySequence::Close));
    closeAction->setShortcutContext(Qt::WindowShortcut);
    addAction(closeAction);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
}

void PanelWindow::Add(QWidget* control, const QRectF& frame)
{
    control->setParent(this);
    layout_->SetFrame(control, frame);
}

void PanelWindow::Center()
{
    // The screen the user works on: that of the active window, else the window's own.
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active ? active->screen() : this->screen();
    if (!screen)
        return;
    setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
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
