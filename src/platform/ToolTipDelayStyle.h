#pragma once

// The style of widgets whose tool tips wait as long as the per-user default
// "NSInitialToolTipDelay" says, in milliseconds; while that is absent or not above zero, the
// style's own delay holds. Everything else is the application's style.

#include <QProxyStyle>

namespace Vellumory::Platform {

class ToolTipDelayStyle : public QProxyStyle
{
    Q_OBJECT
public:
    static const QString DelayKey;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

} // namespace Vellumory::Platform
