#pragma once

// The application's one colour panel: a non-modal colour dialog without OK or Cancel, shared by
// every colour well of the process. It edits the colour of the active well, if there is one, and
// tells every observer of each colour the user picks in it, whichever window opened it. Closing
// it only hides it.

#include "platform/ColorWell.h"

#include <QColor>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>

class QColorDialog;
class QWidget;

namespace Vellumory::Platform {

class ColorPanel
{
public:
    using Observer = std::function<void(const QColor& color)>;
    using Token = std::uint64_t;

    static ColorPanel& Shared();

    // Whether the panel offers the alpha channel.
    bool ShowsAlpha() const { return showsAlpha_; }
    void SetShowsAlpha(bool shows);

    QColor Color() const;
    // Shows color in the panel; this is no change of the user's, so no observer hears of it.
    void SetColor(const QColor& color);

    // Shows the panel in front; hides it.
    void OrderFront();
    void OrderOut();
    bool IsVisible() const;

    // The panel's window, or null before the panel was first needed.
    QWidget* Window() const;

    // The well whose colour the panel edits, or null.
    ColorWell* ActiveWell() const { return active_; }

    // Runs observer after every change the user makes in the panel, once the active well holds
    // the new colour; the token removes it. Removing an unknown token does nothing.
    Token AddObserver(Observer observer);
    void RemoveObserver(Token token);
    std::size_t ObserverCount() const { return observers_.size(); }

private:
    friend class ColorWell;

    ColorPanel() = default;
    QColorDialog& Dialog();
    // The user picked color in the panel.
    void UserPicked(const QColor& color);
    // The well asks to be edited; the previous active well, if any, lets go.
    void Activate(ColorWell& well);
    void Deactivate(const ColorWell& well);

    // Never deleted: the panel lives as long as the process.
    QColorDialog* dialog_ = nullptr;
    QPointer<ColorWell> active_;
    bool showsAlpha_ = true;
    // Places the hidden panel beside the window of the active well, or where it covers none of
    // that window's controls, the first time and whenever where it was would hide that well;
    // else the user's placement holds.
    void PlaceForActiveWell();

    // The panel was placed once.
    bool placed_ = false;
    std::map<Token, Observer> observers_;
    Token nextToken_ = 1;
};

} // namespace Vellumory::Platform
