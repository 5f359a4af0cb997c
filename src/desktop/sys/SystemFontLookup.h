#pragma once

#include "desktop/sys/FontLookup.h"

namespace Vellumory::Desktop::Sys {

// The installed fonts: a family is found when it is installed. "Menlo", which Linux rarely has,
// is answered with the system's fixed-pitch font when it is not installed.
class SystemFontLookup : public FontLookup
{
public:
    std::optional<QFont> FontNamed(const QString& name, qreal size) const override;
    QFont SystemFont(qreal size) const override;

    // The font of labels and small controls: the system font at 11 points.
    static QFont SmallSystemFont();
};

} // namespace Vellumory::Desktop::Sys
