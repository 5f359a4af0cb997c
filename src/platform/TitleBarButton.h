#pragma once

// A close, minimise or zoom button of a self-drawn title bar. Its glyph is drawn in the
// palette's button-text colour of the current colour group, so that the title bar can make it
// light or dark for what lies behind it and dim it while the window is inactive.

#include <QToolButton>

namespace Vellumory::Platform {

class TitleBarButton : public QToolButton
{
    Q_OBJECT
public:
    enum class Glyph
    {
        Close,
        Minimize,
        Zoom,
        Restore
    };

    TitleBarButton(Glyph glyph, QWidget* parent);

    void SetGlyph(Glyph glyph);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
};

} // namespace Vellumory::Platform
