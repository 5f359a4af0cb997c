#pragma once

// A button drawn as a link: its title underlined in the palette's link colour, without a bezel,
// under a pointing hand. While it has the keyboard focus it shows the style's focus mark, which
// Qt's styles leave out of a flat push button.

#include <QPushButton>

namespace Vellumory::Platform {

class LinkButton : public QPushButton
{
public:
    // The title in font, underlined.
    LinkButton(const QString& title, const QFont& font, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Vellumory::Platform
