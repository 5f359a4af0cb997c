#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace Vellumory::Desktop::Sys {

// The two font operations the editor font rule needs: a font by family name at a size, and the
// system font at a size. An interface so that the rule can be tried against any set of fonts.
class FontLookup
{
public:
    virtual ~FontLookup() = default;

    // The font of that family at that point size, or none when there is no such font.
    virtual std::optional<QFont> FontNamed(const QString& name, qreal size) const = 0;
    virtual QFont SystemFont(qreal size) const = 0;
};

} // namespace Vellumory::Desktop::Sys
