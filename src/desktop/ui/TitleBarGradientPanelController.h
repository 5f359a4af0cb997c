#pragma once

// The "Custom Title Bar Gradient" window: two colour wells for the start and end colours of the
// title bar's custom gradient. Opening it makes the custom style the chosen one with the colours
// the wells show; every later change in the colour panel is saved and shown at once. Made once,
// then shown again.

#include "desktop/sys/Color.h"
#include "platform/ColorPanel.h"

#include <functional>
#include <memory>
#include <optional>

namespace Vellumory::Platform {
class ColorWell;
class PanelWindow;
class TitledWindow;
} // namespace Vellumory::Platform

namespace Vellumory::Desktop::UI {

class TitleBarGradientView;

class TitleBarGradientPanelController
{
public:
    TitleBarGradientPanelController(TitleBarGradientView& gradientView,
                                    Platform::TitledWindow& noteWindow);
    ~TitleBarGradientPanelController();
    TitleBarGradientPanelController(const TitleBarGradientPanelController&) = delete;
    TitleBarGradientPanelController& operator=(const TitleBarGradientPanelController&) = delete;

    // Fills the wells from the title bar as it looks now (or the saved custom colours, or the
    // fixed ones, for a style without colours) and opens the window.
    void ShowWithCurrentColors();

    TitleBarGradientView& GradientView;
    Platform::TitledWindow& NoteWindow;

    std::unique_ptr<Platform::PanelWindow> Window;
    Platform::ColorWell* StartWell = nullptr;
    Platform::ColorWell* EndWell = nullptr;
    std::optional<Platform::ColorPanel::Token> ColorPanelObserver;
    // Raised after every apply.
    std::function<void()> OnApplied;
    bool IsApplying = false;
    // The colours the wells stand for, with their exact components (a well keeps only 16 bits a
    // channel).
    Sys::Color StartValue;
    Sys::Color EndValue;

private:
    void BuildUI();
    void OpenPanel();
    void ApplyCurrentValues();
    void RemoveColorPanelObserver();
};

} // namespace Vellumory::Desktop::UI
