#include "platform/FontPanel.h"

#include "platform/Points.h"

#include <QFontDialog>
#include <QSignalBlocker>

namespace Vellumory::Platform {

FontPanel::FontPanel() = default;

FontPanel::~FontPanel() = default;

void FontPanel::OrderFront(const QFont& selected)
{
    if (!dialog_) {
        dialog_ = std::make_unique<QFontDialog>();
        // A desktop's own font chooser has buttons of its own and reports only at the end.
        dialog_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // The panel shows and takes sizes in the application's points.
        connect(dialog_.get(), &QFontDialog::currentFontChanged, this, [this](const QFont& font) {
            Q_EMIT FontChanged(Points::FontOfSize(font, font.pointSizeF()));
        });
    }
    {
        // Showing the current font is no choice of the user's.
        const QSignalBlocker blocker(dialog_.get());
        QFont shown = selected;
        shown.setPointSizeF(Points::FontSize(selected));
        dialog_->setCurrentFont(shown);
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

} // namespace Vellumory::Platform
