/*
 * Keeps the built-in title-bar styles and applies one to the gradient strip and, when a window is
 * given, to its title bar. Presets builds the 32-entry table once, and Find searches it by exact
 * name. ApplyNamed sends a preset name to Apply, and sends "Custom" to ApplyCustom with colours it
 * reads from the settings on each call.
 */
#include "desktop/sys/TitleBarGradientService.h"

#include "desktop/sys/Settings.h"
#include "desktop/sys/ThemeService.h"
#include "platform/TitledWindow.h"

#include <algorithm>
#include <array>

namespace Vellumory::Desktop::Sys {

namespace {

// The uint8_t casts keep the low eight bits of each shift, so 0x123456 gives 0x12, 0x34 and 0x56,
// all opaque.
Color Rgb(std::uint32_t rgb)
{
    return ThemeService::C(static_cast<std::uint8_t>(rgb >> 16),
                           static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
}

TitleBarGradientPreset Gradient(const char* name, std::uint32_t start, std::uint32_t end)
{
    // Every gradient preset has both ends set; only "None" and "Default" have neither.
    return TitleBarGradientPreset{QString::fromUtf8(name), Rgb(start), Rgb(end)};
}

using Table = std::array<TitleBarGradientPreset, 32>;

Table BuildPresets()
{
    // The initializer must list exactly 32 presets, or std::array leaves the trailing presets with
    // empty names.
    return Table{{
        {QStringLiteral("None"), std::nullopt, std::nullopt},
        {QStringLiteral("Default"), std::nullopt, std::nullopt},
        Gradient("Amethyst", 0x8B5CF6, 0x4338CA),
        Gradient("Arctic", 0x38BDF8, 0x93C5FD),
        Gradient("Aurora", 0x2196F3, 0x9C27B0),
        Gradient("Autumn", 0xE65100, 0xF57F17),
        Gradient("Candy", 0xEC4899, 0xA855F7),
        Gradient("Cherry", 0xE91E63, 0x9C27B0),
        Gradient("Citrus", 0x84CC16, 0xEAB308),
        Gradient("Cobalt", 0x1E50FF, 0x001EC8),
        Gradient("Coral", 0xFF7850, 0xFF5078),
        Gradient("Cosmic", 0x1E0A50, 0x581C87),
        Gradient("Crimson", 0xDC2626, 0x7F1D1D),
        Gradient("Desert", 0xDCAA55, 0xB95F28),
        Gradient("Dusk", 0xC2410C, 0x475569),
        Gradient("Emerald", 0x059669, 0x06B6D4),
        Gradient("Flamingo", 0xFF96BE, 0xFF508C),
        Gradient("Forest", 0x1B5E20, 0x2E7D32),
        Gradient("Galaxy", 0x111827, 0x6D28D9),
        Gradient("Gold", 0xF59E0B, 0xEA580C),
        Gradient("Infrared", 0xEF4444, 0xF97316),
        Gradient("Lavender", 0xC4B5FD, 0x818CF8),
        Gradient("Mango", 0xFBBF24, 0xF97316),
        Gradient("Marine", 0x14B8A6, 0x3B82F6),
        Gradient("Midnight", 0x0D47A1, 0x4A148C),
        Gradient("Mint", 0x00897B, 0x43A047),
        Gradient("Northern Lights", 0x34D399, 0x8B5CF6),
        Gradient("Ocean", 0x0277BD, 0x00BCD4),
        Gradient("Orchid", 0xC084FC, 0xEC4899),
        Gradient("Plasma", 0x7C3AED, 0xDB2777),
        Gradient("Rose Gold", 0xE91E63, 0xFF9800),
        Gradient("Sunset", 0xFF7043, 0xE91E63),
    }};
}

std::optional<QColor> Resolved(const std::optional<Color>& color)
{
    // A missing colour stays missing, so the strip receives nullopt for that end.
    return color ? std::optional<QColor>(color->ToQColor()) : std::nullopt;
}

} // namespace

std::span<const TitleBarGradientPreset> TitleBarGradientService::Presets()
{
    // Built once on first use; the spans and pointers handed out refer to this static table.
    static const Table presets = BuildPresets();
    return presets;
}

const TitleBarGradientPreset* TitleBarGradientService::Find(const QString& name)
{
    const auto presets = Presets();
    const auto it = std::ranges::find(presets, name, &TitleBarGradientPreset::Name);
    return it == presets.end() ? nullptr : &*it;
}

void TitleBarGradientService::Apply(const TitleBarGradientPreset* preset, GradientStrip& view,
                                    Platform::TitledWindow* window)
{
    // A null preset is not "Default", so it leaves the title bar transparent.
    const bool isDefault = preset && preset->Name == QLatin1String("Default");
    if (window) {
        window->SetTitleBarAppearsTransparent(!isDefault);
    }
    // "Default" and a null preset clear the gradient here; "None" ends up clear as well, through
    // its two empty ends below.
    if (isDefault || !preset) {
        view.Apply(std::nullopt, std::nullopt);
        return;
    }
    view.Apply(Resolved(preset->Start), Resolved(preset->End));
}

void TitleBarGradientService::ApplyCustom(const std::optional<Color>& start,
                                          const std::optional<Color>& end, GradientStrip& view,
                                          Platform::TitledWindow* window)
{
    if (window) {
        // A custom style always makes the title bar transparent, even when a missing end leaves
        // the strip clear.
        window->SetTitleBarAppearsTransparent(true);
    }
    view.Apply(Resolved(start), Resolved(end));
}

void TitleBarGradientService::ApplyNamed(const QString& name, GradientStrip& view,
                                         Platform::TitledWindow* window)
{
    // Presets are searched first, so only a name without a preset reaches the "Custom" branch; an
    // unknown name leaves both view and window untouched.
    if (const TitleBarGradientPreset* preset = Find(name)) {
        Apply(preset, view, window);
    } else if (name == QLatin1String("Custom")) {
        ApplyCustom(Settings::LoadColor(Settings::CustomTitleBarStartKey),
                    Settings::LoadColor(Settings::CustomTitleBarEndKey), view, window);
    }
}

} // namespace Vellumory::Desktop::Sys
