/*
 * Creates a QLabel owned by parent, in the small system font, with no text interaction, so its
 * text cannot be selected.
 */
#include "desktop/ui/SmallLabel.h"

#include "desktop/sys/SystemFontLookup.h"

#include <QLabel>

namespace Vellumory::Desktop::UI {

QLabel* SmallLabel::Make(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFont(Sys::SystemFontLookup::SmallSystemFont());
    return label;
}

} // namespace Vellumory::Desktop::UI
