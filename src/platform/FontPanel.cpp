#include "platform/FontPanel.h"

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
        connect(dialog_.get(), &QFontDialog::currentFontChanged, this, &FontPanel::FontChanged);
    }
    {
        // Showing the current font is no choice of the user's.
        const QSignalBlocker blocker(dialog_.get());
        dialog_->setCurrentFont(selected);
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

} // namespace Vellumory::Platform
