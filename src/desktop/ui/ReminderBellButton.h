#pragma once

// The reminder bell in the title bar: a flat button that draws a bell in vector shapes, as an
// outline or filled, in one of two tints. The secondary-label grey is taken from the
// placeholder text colour of the bell's palette, which it inherits from the title bar, so a
// title bar that picks light or dark text for its background, dimmed only as far as it stays
// legible there, tints the bell alike.

#include "desktop/ui/ReminderBellModel.h"

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>

namespace Vellumory::Desktop::UI {

class ReminderBellButton : public QAbstractButton
{
    Q_OBJECT
public:
    using Symbol = ReminderBellModel::Symbol;
    using Tint = ReminderBellModel::Tint;

    explicit ReminderBellButton(QWidget* parent = nullptr);

    void SetLook(Symbol symbol, Tint tint);
    Symbol CurrentSymbol() const { return symbol_; }
    Tint CurrentTint() const { return tint_; }
    // The colour the tint stands for on this button now.
    QColor TintColor() const;

    // Text that is less prominent than a label: the palette's placeholder text.
    static QColor SecondaryLabelColor(const QPalette& palette);
    static const QColor SystemYellow;

    // The bell's shapes in a square of side size at the origin; filled, they form a solid bell.
    static QPainterPath BellShape(double size, bool filled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_ = Symbol::Bell;
    Tint tint_ = Tint::SecondaryLabel;
};

} // namespace Vellumory::Desktop::UI
