#include "desktop/sys/SystemFontLookup.h"

#include "platform/Points.h"

#include <QFontDatabase>
#include <QStringList>
#include <utility>

namespace Vellumory::Desktop::Sys {

namespace {

QFont AtSize(const QFont& font, qreal size)
{
    return Platform::Points::FontOfSize(font, size);
}

} // namespace

std::optional<QFont> SystemFontLookup::FontNamed(const QString& name, qreal size) const
{
    // Qt substitutes a font for any family it is asked for, so look the family up first.
    if (QFontDatabase::families().contains(name, Qt::CaseInsensitive)) {
        QFont font;
        font.setFamilies({name});
        return AtSize(font, size);
    }
    if (name == QLatin1String("Menlo")) {
        return AtSize(QFontDatabase::systemFont(QFontDatabase::FixedFont), size);
    }
    return std::nullopt;
}

QFont SystemFontLookup::SystemFont(qreal size) const
{
    return AtSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size);
}

QFont SystemFontLookup::SmallSystemFont()
{
    return SystemFontLookup().SystemFont(11);
}

} // namespace Vellumory::Desktop::Sys
