/*
 * Tests TitleBarGradientService's preset table, its exact-name Find, and how Apply and ApplyCustom
 * set a TitleBarGradientView's two colours and a TitledWindow's title-bar transparency. The
 * presets None and Default carry no colours, and every other preset has two opaque ones. Applying
 * with a null window changes only the gradient view.
 */
#include "desktop/sys/TitleBarGradientService.h"

#include "desktop/ui/TitleBarGradientView.h"
#include "platform/TitledWindow.h"

#include <QSet>
#include <gtest/gtest.h>

using Vellumory::Desktop::Sys::Color;
using Vellumory::Desktop::Sys::TitleBarGradientService;
using Vellumory::Desktop::UI::TitleBarGradientView;
using Vellumory::Platform::TitledWindow;

namespace {

using Colors = std::pair<std::optional<QColor>, std::optional<QColor>>;
// What the view reports when no gradient is drawn: neither colour is set.
const Colors kNoColors{std::nullopt, std::nullopt};

// Builds the expected colour pair from names such as "#8B5CF6".
Colors Named(const char* start, const char* end)
{
    return {QColor(QLatin1String(start)), QColor(QLatin1String(end))};
}

// Checks the menu order, that the first two entries (None and Default) carry no colours, and that
// every later entry has two colours with alpha 1.0. It also checks that no entry is named
// "Custom".
TEST(TitleBarGradientService, TableHoldsThe32PresetsInMenuOrder)
{
    const QStringList expected = {"None",      "Default",         "Amethyst", "Arctic", "Aurora",
                                  "Autumn",    "Candy",           "Cherry",   "Citrus", "Cobalt",
                                  "Coral",     "Cosmic",          "Crimson",  "Desert", "Dusk",
                                  "Emerald",   "Flamingo",        "Forest",   "Galaxy", "Gold",
                                  "Infrared",  "Lavender",        "Mango",    "Marine", "Midnight",
                                  "Mint",      "Northern Lights", "Ocean",    "Orchid", "Plasma",
                                  "Rose Gold", "Sunset"};
    const auto presets = TitleBarGradientService::Presets();
    ASSERT_EQ(presets.size(), 32u);
    QSet<QString> names;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i].Name, expected[int(i)]);
        names.insert(presets[i].Name);
        const bool plain = i < 2;
        EXPECT_EQ(presets[i].Start.has_value(), !plain) << i;
        EXPECT_EQ(presets[i].End.has_value(), !plain) << i;
        if (!plain) {
            EXPECT_EQ(presets[i].Start->alpha, 1.0f);
            EXPECT_EQ(presets[i].End->alpha, 1.0f);
        }
    }
    EXPECT_EQ(names.size(), 32);
    EXPECT_FALSE(names.contains(QStringLiteral("Custom")));

    // Sunset is the last entry, index 31, and its bytes are divided by 255 as floats.
    const auto& sunset = presets[31];
    EXPECT_EQ(*sunset.Start, Color::Rgba(0xFF / 255.0f, 0x70 / 255.0f, 0x43 / 255.0f));
    EXPECT_EQ(*sunset.End, Color::Rgba(0xE9 / 255.0f, 0x1E / 255.0f, 0x63 / 255.0f));
}

// Exact, case-sensitive matching: "none", a trailing space, empty, null and "Custom" all give
// nullptr.
TEST(TitleBarGradientService, FindMatchesWholeNamesExactly)
{
    const auto presets = TitleBarGradientService::Presets();
    EXPECT_EQ(TitleBarGradientService::Find(QStringLiteral("None")), &presets[0]);
    EXPECT_EQ(TitleBarGradientService::Find(QStringLiteral("Sunset")), &presets[31]);
    for (const QString& name : {QStringLiteral("Custom"), QStringLiteral("none"),
                                QStringLiteral(""), QString(), QStringLiteral("Sunset ")}) {
        EXPECT_EQ(TitleBarGradientService::Find(name), nullptr) << name.toStdString();
    }
}

class TitleBarGradientApply : public ::testing::Test
{
protected:
    TitleBarGradientView view;
    TitledWindow window;
};

// A coloured preset makes the title bar transparent and sets the gradient. Default then brings
// back the standard, non-transparent bar and clears both colours.
TEST_F(TitleBarGradientApply, DefaultRestoresTheStandardTitleBarAndClearsTheGradient)
{
    TitleBarGradientService::Apply(TitleBarGradientService::Find(QStringLiteral("Amethyst")), view,
                                   &window);
    EXPECT_TRUE(window.TitleBarAppearsTransparent());
    EXPECT_EQ(view.CurrentColors(), Named("#8B5CF6", "#4338CA"));

    TitleBarGradientService::Apply(TitleBarGradientService::Find(QStringLiteral("Default")), view,
                                   &window);
    EXPECT_FALSE(window.TitleBarAppearsTransparent());
    EXPECT_EQ(view.CurrentColors(), kNoColors);
}

// The red and blue gradient and the non-transparent bar are set first, so the test can see Apply
// clear the gradient and turn transparency on. This is checked for None and for a null preset
// alike.
TEST_F(TitleBarGradientApply, NoneAndAMissingPresetGiveATransparentBarWithoutGradient)
{
    for (const auto* preset : {TitleBarGradientService::Find(QStringLiteral("None")),
                               static_cast<decltype(TitleBarGradientService::Find({}))>(nullptr)}) {
        view.Apply(QColor(Qt::red), QColor(Qt::blue));
        window.SetTitleBarAppearsTransparent(false);
        TitleBarGradientService::Apply(preset, view, &window);
        EXPECT_TRUE(window.TitleBarAppearsTransparent());
        EXPECT_EQ(view.CurrentColors(), kNoColors);
    }
}

// With a null window only the view changes, and the fixture's window keeps its default
// non-transparent bar.
TEST_F(TitleBarGradientApply, WithoutAWindowOnlyTheGradientChanges)
{
    TitleBarGradientService::Apply(TitleBarGradientService::Find(QStringLiteral("Sunset")), view,
                                   nullptr);
    EXPECT_EQ(view.CurrentColors(), Named("#FF7043", "#E91E63"));
    TitleBarGradientService::ApplyCustom(std::nullopt, std::nullopt, view, nullptr);
    EXPECT_EQ(view.CurrentColors(), kNoColors);
    EXPECT_FALSE(window.TitleBarAppearsTransparent());
}

// Only two colours together give a gradient. With either one missing, the view is cleared but the
// bar is still made transparent.
TEST_F(TitleBarGradientApply, CustomNeedsBothColours)
{
    const Color start = Color::Rgba(1, 0, 0);
    const Color end = Color::Rgba(0, 0, 1);

    TitleBarGradientService::ApplyCustom(start, end, view, &window);
    EXPECT_TRUE(window.TitleBarAppearsTransparent());
    EXPECT_EQ(view.CurrentColors(), Named("#FF0000", "#0000FF"));

    window.SetTitleBarAppearsTransparent(false);
    TitleBarGradientService::ApplyCustom(start, std::nullopt, view, &window);
    EXPECT_TRUE(window.TitleBarAppearsTransparent());
    EXPECT_EQ(view.CurrentColors(), kNoColors);

    TitleBarGradientService::ApplyCustom(std::nullopt, end, view, &window);
    EXPECT_EQ(view.CurrentColors(), kNoColors);
}

} // namespace
