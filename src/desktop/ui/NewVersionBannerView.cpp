#include "desktop/ui/NewVersionBannerView.h"

#include "desktop/sys/ProductWebsite.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/SystemFontLookup.h"
#include "desktop/sys/UpdatePostponement.h"
#include "desktop/ui/NewVersionBannerLayout.h"
#include "platform/Autoresizer.h"
#include "platform/MainThread.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <cmath>
#include <limits>

namespace Vellumory::Desktop::UI {

namespace {

using Platform::Autoresizer;
using Sys::Settings;

// The system's yellow.
const QColor SystemYellow(255, 204, 0);
// The system's blue, deep enough that white reads on it at 5.3:1; a style sheet keeps the
// button's own style from lightening it. Pressed, it darkens.
const QString DownloadButtonStyle = QStringLiteral(
    "QPushButton { background-color: #0068D6; color: white; border: 1px solid #0050A8;"
    " border-radius: 4px; padding: 0 6px; }"
    "QPushButton:pressed { background-color: #0050A8; }");

} // namespace

NewVersionBannerView::NewVersionBannerView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    resize(frame.size().toSize());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SystemYellow);
    setPalette(palette);
    setAutoFillBackground(true);
    layout_ = new Autoresizer(this);

    const std::array<QRectF, 3> frames = NewVersionBannerLayout::ButtonFrames(frame.width());
    AddButton(QStringLiteral("Visit download page"), frames[0],
              &NewVersionBannerView::VisitDownloadPage);
    Buttons.back()->setStyleSheet(DownloadButtonStyle);
    AddButton(QStringLiteral("Never check for updates"), frames[1],
              &NewVersionBannerView::NeverCheckForUpdates);
    AddButton(QStringLiteral("Remind me later"), frames[2], &NewVersionBannerView::RemindMeLater);

    MessageLabel = new QLabel(QStringLiteral("A new version of Vellumory is available."), this);
    MessageLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    MessageLabel->setWordWrap(true);
    MessageLabel->setFont(Sys::SystemFontLookup::SmallSystemFont());
    QPalette black = MessageLabel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    MessageLabel->setPalette(black);
    // No frame until the first layout.
    MessageLabel->setGeometry(QRect());

    LastHeight = float(frame.height());
}

void NewVersionBannerView::AddButton(const QString& title, const QRectF& frame,
                                     void (NewVersionBannerView::*action)())
{
    QPushButton* button = MakeButton(title, frame.width());
    layout_->SetFrame(button, frame);
    layout_->SetMask(button, Autoresizer::MinXMargin);
    connect(button, &QPushButton::clicked, this, action);
    Buttons.push_back(button);
}

QPushButton* NewVersionBannerView::MakeButton(const QString& title, double width)
{
    auto* button = new QPushButton(title, this);
    button->setFont(Sys::SystemFontLookup::SmallSystemFont());
    // A click leaves the keyboard with the note: typing goes on there, and Space never presses
    // the button again.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(0, 0, int(width), int(NewVersionBannerLayout::ButtonHeight));
    return button;
}

double NewVersionBannerView::MeasureTextHeight(double width) const
{
    const QRectF bounds = QFontMetricsF(MessageLabel->font())
                              .boundingRect(QRectF(0, 0, width, std::numeric_limits<int>::max()),
                                            Qt::TextWordWrap, MessageLabel->text());
    return std::ceil(bounds.height());
}

void NewVersionBannerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Like a view marked as needing layout: laid out once, after the current event, by which
    // time the buttons have followed the new edge.
    if (layoutPending_)
        return;
    layoutPending_ = true;
    Platform::PostToMainThread([banner = QPointer(this)] {
        if (banner) {
            banner->layoutPending_ = false;
            banner->Layout();
        }
    });
}

void NewVersionBannerView::Layout()
{
    const std::optional<NewVersionBannerLayout::Frames> frames = NewVersionBannerLayout::Layout(
        width(), [this](double textWidth) { return MeasureTextHeight(textWidth); });
    if (!frames)
        return;
    layout_->SetFrame(MessageLabel, frames->Label);
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        layout_->SetFrame(Buttons[i], frames->Buttons[i]);
    if (NewVersionBannerLayout::IsChange(frames->Height, LastHeight)) {
        LastHeight = float(frames->Height);
        if (HeightChanged)
            HeightChanged(LastHeight);
    }
}

void NewVersionBannerView::VisitDownloadPage()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(Sys::ProductWebsite) + "/release-notes"));
}

void NewVersionBannerView::NeverCheckForUpdates()
{
    Settings::SetNoUpdateReminders(true);
    RaiseDismissed();
}

void NewVersionBannerView::RemindMeLater()
{
    const QDateTime next =
        QDateTime::currentDateTime().addSecs(Sys::UpdatePostponement::DelaySeconds);
    Settings::SetNextTimeToCheckUpdates(Sys::UpdatePostponement::Format(next, QLocale()));
    RaiseDismissed();
}

void NewVersionBannerView::RaiseDismissed()
{
    // A dismissed banner is gone from the window and reports no height any more, also when a
    // layout is still due.
    HeightChanged = nullptr;
    if (Dismissed)
        Dismissed();
}

} // namespace Vellumory::Desktop::UI
