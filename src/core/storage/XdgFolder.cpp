/*
 * Resolves an XDG base folder from its environment variable, or from a fallback below the home
 * folder.
 */
#include "core/storage/XdgFolder.h"

#include <QDir>

namespace Vellumory::Core::Storage {

QString XdgFolder::Path(const char* variable, const QString& fallbackBelowHome)
{
    const QString configured = qEnvironmentVariable(variable);
    // An empty value is not an absolute path, so an unset or empty variable takes the fallback.
    return QDir::isAbsolutePath(configured) ? configured
                                            : QDir::homePath() + u'/' + fallbackBelowHome;
}

} // namespace Vellumory::Core::Storage
