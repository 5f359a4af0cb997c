#pragma once

#include <QRectF>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace Vellumory::Platform {
class Autoresizer;
}

namespace Vellumory::Desktop::UI {

// The yellow strip that tells the user a newer release exists: the message on the left, and on
// the right "Visit download page", "Never check for updates" and "Remind me later", which move
// below the message where the window is narrow. It works out the height that needs and reports
// it; the shell gives it that height.
class NewVersionBannerView : public QWidget
{
    Q_OBJECT
public:
    // Only the frame's size is taken here; the shell places the banner.
    explicit NewVersionBannerView(const QRectF& frame, QWidget* parent = nullptr);

    // Raised after "Never check for updates" and "Remind me later".
    std::function<void()> Dismissed;
    // Raised by Layout when the needed height has changed by half a point or more.
    std::function<void(float)> HeightChanged;

    QLabel* MessageLabel = nullptr;
    // In creation order: "Visit download page", "Never check for updates", "Remind me later".
    std::vector<QPushButton*> Buttons;
    float LastHeight = 0;

    // The message's height wrapped to width, rounded up to a whole point.
    double MeasureTextHeight(double width) const;
    QPushButton* MakeButton(const QString& title, double width);

    // Places the message and the buttons for the current width and reports a new height. It
    // never changes the banner's own frame. Runs on the turn of the event loop after a resize.
    void Layout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddButton(const QString& title, const QRectF& frame,
                   void (NewVersionBannerView::*action)());
    void VisitDownloadPage();
    void NeverCheckForUpdates();
    void RemindMeLater();
    void RaiseDismissed();

    Platform::Autoresizer* layout_ = nullptr;
    bool layoutPending_ = false;
};

} // namespace Vellumory::Desktop::UI
