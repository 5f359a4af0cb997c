/*
 * Builds the About dialog on first use and keeps it for later calls. CreatePanel lays out the icon
 * and two labels in a fixed-size column and names the labels so OrderFront can find them. Each
 * OrderFront sets the title, name and version text, resizes the dialog to fit, then shows, raises
 * and activates it.
 */
#include "platform/AboutPanel.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace Vellumory::Platform {

namespace {

constexpr int kIconSize = 64;
// Wide enough that a window manager shows the panel's whole title above it.
constexpr int kMinimumWidth = 300;
constexpr int kMargin = 40;

QLabel* AddLabel(QVBoxLayout& layout, const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout.addWidget(label);
    return label;
}

std::unique_ptr<QDialog> CreatePanel()
{
    // Customising the hints leaves only a title and a close button, with no minimise or maximise
    // button.
    auto panel =
        std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(panel.get());
    // A panel of one size: the window manager offers neither resizing nor maximising.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(kMargin, 24, kMargin, 24);
    // With margins of 40 on each side, a strut of 220 keeps the panel at least 300 pixels wide.
    layout->addStrut(kMinimumWidth - 2 * kMargin);
    layout->setSpacing(8);

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("ApplicationIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
    layout->addWidget(icon);

    // OrderFront looks these object names up; renaming one here makes its findChild return null.
    QLabel* name = AddLabel(*layout, QStringLiteral("ApplicationName"));
    QFont bold = name->font();
    bold.setBold(true);
    // The name is bold at 1.3 times the default point size.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    AddLabel(*layout, QStringLiteral("Version"));
    return panel;
}

} // namespace

AboutPanel::AboutPanel() = default;

// Defined here, where QDialog is a complete type, because the unique_ptr member must delete it.
AboutPanel::~AboutPanel() = default;

QString AboutPanel::VersionText(const QString& applicationVersion, const QString& buildVersion)
{
    QString text = QStringLiteral("Version %1").arg(applicationVersion);
    if (!buildVersion.isEmpty())
        text += QStringLiteral(" (%1)").arg(buildVersion);
    return text;
}

void AboutPanel::OrderFront(const Options& options)
{
    if (!panel_)
        panel_ = CreatePanel();
    panel_->setWindowTitle(QStringLiteral("About %1").arg(options.ApplicationName));
    panel_->findChild<QLabel*>(QStringLiteral("ApplicationName"))->setText(options.ApplicationName);
    // The version line joins the application's own version with the build version from the
    // options.
    panel_->findChild<QLabel*>(QStringLiteral("Version"))
        ->setText(VersionText(QCoreApplication::applicationVersion(), options.Version));
    // Resized on every call, since the name and version texts may have changed width.
    panel_->adjustSize();
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
}

} // namespace Vellumory::Platform
