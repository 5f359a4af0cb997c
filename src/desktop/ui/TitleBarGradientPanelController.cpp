/*
 * Shows a small panel with start and end colour wells for the title bar's custom gradient.
 * ShowWithCurrentColors fills both wells from what the gradient view shows, or else from saved or
 * fixed colours, and opens the panel. Opening applies at once and registers one observer on the
 * shared colour panel, which applies again on each change. Every apply reads the wells, saves the
 * custom style and both colours, repaints the view and window, then raises OnApplied. The observer
 * is removed when the window closes and in the destructor.
 */
#include "desktop/ui/TitleBarGradientPanelController.h"

#include "desktop/sys/Settings.h"
#include "desktop/sys/TitleBarGradientService.h"
#include "desktop/ui/AppearancePanelController.h"
#include "desktop/ui/TitleBarGradientView.h"
#include "platform/ColorWell.h"
#include "platform/PanelWindow.h"

#include <QScopedValueRollback>

namespace Vellumory::Desktop::UI {

using Platform::ColorPanel;
using Sys::Color;
using Sys::Settings;

namespace {

// The colour a well starts from: the title bar's, as the value the saved style or the saved
// custom colour gives it when it is one of those; without one, the saved custom colour, else the
// fixed one.
Color WellValue(const std::optional<QColor>& shown, const std::optional<Color>& styleColor,
                const QString& key, const Color& fixed)
{
    // Read first because both cases use it: as the fallback when nothing is shown, and as a
    // candidate match otherwise.
    const std::optional<Color> saved = Settings::LoadColor(key);
    if (!shown)
        return saved.value_or(fixed);
    // The style's colour is tried before the saved one. A candidate counts only when its QColor
    // equals the shown colour exactly, and then its exact components are kept.
    for (const std::optional<Color>& known : {styleColor, saved}) {
        if (known && known->ToQColor() == *shown)
            return *known;
    }
    return Color::FromQColor(*shown);
}

} // namespace

TitleBarGradientPanelController::TitleBarGradientPanelController(TitleBarGradientView& gradientView,
                                                                 Platform::TitledWindow& noteWindow)
    : GradientView(gradientView), NoteWindow(noteWindow),
      Window(std::make_unique<Platform::PanelWindow>(QSizeF(280, 108),
                                                     QStringLiteral("Custom Title Bar Gradient")))
{
    BuildUI();
    // Closing the window drops the observer, so colour-panel changes stop reaching the gradient;
    // the next OpenPanel adds one again.
    Window->WillClose = [this] { RemoveColorPanelObserver(); };
}

TitleBarGradientPanelController::~TitleBarGradientPanelController()
{
    RemoveColorPanelObserver();
}

void TitleBarGradientPanelController::BuildUI()
{
    AppearancePanelController::MakeLabel(QStringLiteral("Start Color"), {16, 67, 90, 17}, *Window);
    StartWell = new Platform::ColorWell;
    Window->Add(StartWell, {116, 64, 44, 22});
    AppearancePanelController::MakeLabel(QStringLiteral("End Color"), {16, 31, 90, 17}, *Window);
    EndWell = new Platform::ColorWell;
    Window->Add(EndWell, {116, 28, 44, 22});
}

void TitleBarGradientPanelController::RemoveColorPanelObserver()
{
    if (ColorPanelObserver)
        ColorPanel::Shared().RemoveObserver(*ColorPanelObserver);
    // Cleared in every case, so OpenPanel registers a new observer the next time.
    ColorPanelObserver.reset();
}

void TitleBarGradientPanelController::ShowWithCurrentColors()
{
    const auto [start, end] = GradientView.CurrentColors();
    const Sys::TitleBarGradientPreset* style =
        Sys::TitleBarGradientService::Find(Settings::TitleBarGradientName());
    StartValue =
        WellValue(start, style ? style->Start : std::nullopt, Settings::CustomTitleBarStartKey,
                  Color::Rgba(0.13f, 0.59f, 0.95f, 1.0f));
    EndValue = WellValue(end, style ? style->End : std::nullopt, Settings::CustomTitleBarEndKey,
                         Color::Rgba(0.61f, 0.15f, 0.69f, 1.0f));
    StartWell->SetColor(StartValue.ToQColor());
    EndWell->SetColor(EndValue.ToQColor());
    OpenPanel();
}

void TitleBarGradientPanelController::OpenPanel()
{
    // Applying before the window shows makes "Custom" the chosen style with the filled-in colours,
    // even if the user changes nothing.
    ApplyCurrentValues();
    Window->OrderFrontCenteredOnce();
    ColorPanel::Shared().SetShowsAlpha(false);
    // Reopening an open panel keeps the one existing observer instead of adding a second.
    if (!ColorPanelObserver)
        ColorPanelObserver =
            ColorPanel::Shared().AddObserver([this](const QColor&) { ApplyCurrentValues(); });
}

void TitleBarGradientPanelController::ApplyCurrentValues()
{
    if (IsApplying)
        return;
    // A call that arrives while an apply runs is dropped; the rollback clears the flag however the
    // body is left.
    const QScopedValueRollback applying(IsApplying, true);

    // Each well is read together with its last exact value, which the header keeps so that
    // components are not rounded to the well's 16 bits a channel.
    StartValue = Color::OfShown(StartWell->Color(), StartValue);
    EndValue = Color::OfShown(EndWell->Color(), EndValue);
    const Color start = StartValue;
    const Color end = EndValue;
    // Every apply saves the style name and both colours, and WellValue reads these back as the
    // saved custom colours the next time.
    Settings::SetTitleBarGradientName(QStringLiteral("Custom"));
    Settings::SaveColor(start, Settings::CustomTitleBarStartKey);
    Settings::SaveColor(end, Settings::CustomTitleBarEndKey);
    Sys::TitleBarGradientService::ApplyCustom(start, end, GradientView, &NoteWindow);
    if (OnApplied)
        OnApplied();
}

} // namespace Vellumory::Desktop::UI
