/*
 * Overrides only the tool tip's wake-up delay with the per-user default and passes every other
 * hint, and that one when no positive value is stored, to the proxied style.
 */
#include "platform/ToolTipDelayStyle.h"

#include "platform/Defaults.h"

#include <climits>

namespace Vellumory::Platform {

const QString ToolTipDelayStyle::DelayKey = QStringLiteral("NSInitialToolTipDelay");

int ToolTipDelayStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay) {
        const qint64 delay = Defaults::Standard().Integer(DelayKey);
        // A delay above INT_MAX milliseconds is capped, since the hint is returned as an int.
        if (delay > 0)
            return int(std::min<qint64>(delay, INT_MAX));
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace Vellumory::Platform
