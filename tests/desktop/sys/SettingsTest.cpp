/*
 * Tests Settings against the process-wide Defaults store and the file behind it: the defaults of a
 * fresh store, which line each setter writes at once, round trips, fallbacks for values out of
 * range or unreadable, colour overrides kept as text, and the global hotkey. The font rule is
 * tested through FakeFonts, which controls which families exist, and SystemFontLookup against the
 * fonts installed on the machine. The fixture clears the shared store before each test.
 */
#include "desktop/sys/Settings.h"

#include "desktop/sys/SystemFontLookup.h"
#include "platform/Defaults.h"
#include "platform/Points.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Vellumory::Desktop::Sys::Color;
using Vellumory::Desktop::Sys::ColorOverrides;
using Vellumory::Desktop::Sys::FontLookup;
using Vellumory::Desktop::Sys::HotkeyTriple;
using Vellumory::Desktop::Sys::Settings;
using Vellumory::Desktop::Sys::SystemFontLookup;
using Vellumory::Platform::Defaults;
using Vellumory::Platform::Points;

namespace {

// The seven colour keys: the five overrides plus the two ends of the title bar gradient.
const QStringList ColorKeys = {"CustomBackground", "CustomText",          "CustomCaret",
                               "CustomSelection",  "CustomLineHighlight", "CustomTitleBarStart",
                               "CustomTitleBarEnd"};

class SettingsTest : public ::testing::Test
{
protected:
    // Defaults::Standard is shared by the whole process, so without this one test's values would
    // leak into the next.
    void SetUp() override { store.Clear(); }

    QByteArray FileText() const
    {
        // Reads the file behind the store, giving an empty array when it can't be opened.
        QFile file(Defaults::FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Defaults& store = Defaults::Standard();
};

// Fonts of a made-up machine: the installed families, and every name the rule asked for.
class FakeFonts : public FontLookup
{
public:
    explicit FakeFonts(QSet<QString> installed) : installed_(std::move(installed)) {}

    std::optional<QFont> FontNamed(const QString& name, qreal size) const override
    {
        // Every name is recorded, found or not, so a test can check which names the rule looked
        // up.
        asked.push_back(name);
        if (!installed_.contains(name)) {
            return std::nullopt;
        }
        QFont font;
        font.setFamilies({name});
        font.setPointSizeF(size);
        return font;
    }
    QFont SystemFont(qreal size) const override
    {
        QFont font;
        // "System" marks the fallback font so that a test can tell it apart from a named family.
        font.setFamilies({"System"});
        font.setPointSizeF(size);
        return font;
    }

    // Mutable because FontNamed is const but still records names.
    mutable QStringList asked;

private:
    QSet<QString> installed_;
};

TEST_F(SettingsTest, AFreshStoreReadsTheDefaults)
{
    EXPECT_EQ(Settings::ThemeName(), QString("Default"));
    EXPECT_EQ(Settings::TitleBarGradientName(), QString("Default"));
    EXPECT_EQ(Settings::WindowOpacity(), 1.0f);
    EXPECT_EQ(Settings::LineSpacing(), 1.0f);
    EXPECT_FALSE(Settings::HighlightCurrentLine());
    EXPECT_FALSE(Settings::NoUpdateReminders());
    EXPECT_EQ(Settings::NextTimeToCheckUpdates(), std::nullopt);
    EXPECT_EQ(Settings::CaretPosition(), 0);
    EXPECT_EQ(Settings::ScrollPosition(), 0.0f);
    for (const QString& key : ColorKeys) {
        EXPECT_EQ(Settings::LoadColor(key), std::nullopt) << qPrintable(key);
    }
    EXPECT_EQ(Settings::Hotkey(), (HotkeyTriple{45, 0x900, "N"}));
    EXPECT_EQ(Settings::Defaults, (HotkeyTriple{45, 0x900, "N"}));

    const QFont font = Settings::Font();
    // Menlo when installed, otherwise the system's fixed-width font.
    const QString menlo = QFontDatabase::families().contains("Menlo", Qt::CaseInsensitive)
                              ? QString("Menlo")
                              : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(font.family(), menlo);
    // Sizes in points are device-independent pixels: the stored 18 draws an 18-pixel font.
    EXPECT_EQ(Points::FontSize(font), 18.0);
    EXPECT_EQ(QFontInfo(font).pixelSize(), 18);
}

TEST_F(SettingsTest, EverySetterWritesTheFileAtOnce)
{
    const struct
    {
        void (*set)();
        const char* line;
    } cases[] = {
        {[] { Settings::SaveFont("DejaVu Sans Mono", 13.5f); }, "\nEditorFontSize=13.5\n"},
        {[] { Settings::SaveFont("DejaVu Sans Mono", 13.5f); },
         "\nEditorFontName=DejaVu Sans Mono\n"},
        {[] { Settings::SetCaretPosition(-12); }, "\nPositions.Caret=-12\n"},
        {[] { Settings::SetScrollPosition(240.5f); }, "\nPositions.Scroll=240.5\n"},
        {[] { Settings::SetNoUpdateReminders(true); }, "\nUpdate.NoNotifications=true\n"},
        {[] { Settings::SetNextTimeToCheckUpdates(QString("x")); },
         "\nUpdate.NextTimeToCheckUpdates=x\n"},
        {[] {
             // The hotkey is stored as three colon-separated fields with the mask in decimal:
             // 0x100 becomes 256.
             Settings::SetHotkey({49, 0x100, "Space"});
         },
         "\nGlobalHotkey=49:256:Space\n"},
        {[] { Settings::SetThemeName("Solarized Dark"); }, "\nThemeName=Solarized Dark\n"},
        {[] { Settings::SetWindowOpacity(0.85f); }, "\nWindowOpacity=0.85\n"},
        {[] { Settings::SetLineSpacing(1.2f); }, "\nLineSpacing=1.2\n"},
        {[] { Settings::SetTitleBarGradientName("Custom"); }, "\nTitleBarGradientName=Custom\n"},
        {[] { Settings::SetHighlightCurrentLine(true); }, "\nHighlightCurrentLine=true\n"},
        {[] { Settings::SaveColor(Color::Rgba(0.5f, 0.8f, 1, 0.6f), "CustomCaret"); },
         "\nCustomCaret=\"0.5,0.8,1,0.6\"\n"},
    };
    for (const auto& c : cases) {
        // Clearing per case keeps lines written by earlier cases from satisfying this one.
        store.Clear();
        c.set();
        EXPECT_TRUE(FileText().contains(c.line)) << c.line << "in:\n" << FileText().constData();
    }
}

TEST_F(SettingsTest, ValuesReadBackAsWritten)
{
    Settings::SetCaretPosition(std::numeric_limits<qint32>::min());
    Settings::SetScrollPosition(1234.75f);
    Settings::SetNoUpdateReminders(true);
    Settings::SetNextTimeToCheckUpdates(QString("24.05.2025 14:30:00"));
    Settings::SetThemeName("Nord");
    Settings::SetTitleBarGradientName("Sunset");
    Settings::SetHighlightCurrentLine(true);
    Settings::SetHotkey({0, 0x1100, "[122]"});
    EXPECT_EQ(Settings::CaretPosition(), std::numeric_limits<qint32>::min());
    EXPECT_EQ(Settings::ScrollPosition(), 1234.75f);
    EXPECT_TRUE(Settings::NoUpdateReminders());
    EXPECT_EQ(Settings::NextTimeToCheckUpdates(), QString("24.05.2025 14:30:00"));
    EXPECT_EQ(Settings::ThemeName(), QString("Nord"));
    EXPECT_EQ(Settings::TitleBarGradientName(), QString("Sunset"));
    EXPECT_TRUE(Settings::HighlightCurrentLine());
    EXPECT_EQ(Settings::Hotkey(), (HotkeyTriple{0, 0x1100, "[122]"}));

    Settings::SetNextTimeToCheckUpdates(std::nullopt);
    EXPECT_EQ(store.String("Update.NextTimeToCheckUpdates"), std::nullopt);
    // An empty theme name is read back as empty, not replaced with "Default".
    Settings::SetThemeName("");
    EXPECT_EQ(Settings::ThemeName(), QString(""));
}

// Opacity falls back to 1 only for zero, negative or NaN values, so 5 and infinity stay. Spacing
// also falls back for anything below 1, so 0.9 becomes 1 while 1.2 stays.
TEST_F(SettingsTest, OpacityAndSpacingFallBackToOne)
{
    const struct
    {
        float stored, opacity, spacing;
    } cases[] = {
        {0.3f, 0.3f, 1},
        {0, 1, 1},
        {-2, 1, 1},
        {5, 5, 5},
        {0.9f, 0.9f, 1},
        {1, 1, 1},
        {1.2f, 1.2f, 1.2f},
        {std::numeric_limits<float>::quiet_NaN(), 1, 1},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
         std::numeric_limits<float>::infinity()},
    };
    for (const auto& c : cases) {
        Settings::SetWindowOpacity(c.stored);
        Settings::SetLineSpacing(c.stored);
        EXPECT_EQ(Settings::WindowOpacity(), c.opacity) << c.stored;
        EXPECT_EQ(Settings::LineSpacing(), c.spacing) << c.stored;
    }
}

// Only the low 32 bits count, read as signed: 0x100000005 gives 5, 0x80000000 gives the lowest
// qint32, 0x1FFFFFFFF gives -1, and the lowest qint64 has all low bits zero and so gives 0.
TEST_F(SettingsTest, CaretPositionKeepsTheLow32BitsAsSigned)
{
    const struct
    {
        qint64 stored;
        qint32 read;
    } cases[] = {
        {5, 5},
        {-5, -5},
        {0x100000005LL, 5},
        {0x80000000LL, std::numeric_limits<qint32>::min()},
        {0x1FFFFFFFFLL, -1},
        {std::numeric_limits<qint64>::min(), 0},
    };
    for (const auto& c : cases) {
        store.SetInteger("Positions.Caret", c.stored);
        EXPECT_EQ(Settings::CaretPosition(), c.read) << c.stored;
    }
}

TEST_F(SettingsTest, ColoursAreStoredAsTextAndReadBack)
{
    const Color color = Color::Rgba(0.5f, 0.8f, 1, 0.6f);
    Settings::SaveColor(color, "CustomBackground");
    EXPECT_EQ(store.String("CustomBackground"), QString("0.5,0.8,1,0.6"));
    EXPECT_EQ(Settings::LoadColor("CustomBackground"), color);

    // Components are neither clamped on the way in nor on the way out.
    const Color wide = Color::Rgba(-0.25f, 1.5f, 76.0f / 255.0f, 0);
    Settings::SaveColor(wide, "CustomTitleBarEnd");
    EXPECT_EQ(Settings::LoadColor("CustomTitleBarEnd"), wide);

    // A system colour has no components: the key keeps its text.
    Settings::SaveColor(Color::SystemText(), "CustomBackground");
    Settings::SaveColor(Color::SystemTextBackground(), "CustomBackground");
    EXPECT_EQ(store.String("CustomBackground"), QString("0.5,0.8,1,0.6"));

    // Saving no colour removes the key.
    Settings::SaveColor(std::nullopt, "CustomBackground");
    EXPECT_EQ(store.String("CustomBackground"), std::nullopt);
    EXPECT_EQ(Settings::LoadColor("CustomBackground"), std::nullopt);
}

TEST_F(SettingsTest, TheFiveOverridesLoadIntoTheirRolesAndClearTogether)
{
    const struct
    {
        const char* key;
        std::optional<Color> ColorOverrides::*role;
    } roles[] = {
        {"CustomBackground", &ColorOverrides::Background},
        {"CustomText", &ColorOverrides::Text},
        {"CustomCaret", &ColorOverrides::Caret},
        {"CustomSelection", &ColorOverrides::Selection},
        {"CustomLineHighlight", &ColorOverrides::LineHighlight},
    };
    // Each role gets a different red component, so loading a colour into the wrong role fails.
    const auto colorOf = [](std::size_t i) { return Color::Rgba(0.1f * float(i), 0.5f, 0.5f, 1); };
    for (std::size_t i = 0; i < std::size(roles); ++i)
        Settings::SaveColor(colorOf(i), roles[i].key);
    const Color gradient = Color::Rgba(0, 0, 1, 1);
    Settings::SaveColor(gradient, "CustomTitleBarStart");
    const ColorOverrides loaded = Settings::LoadColorOverrides();
    for (std::size_t i = 0; i < std::size(roles); ++i)
        EXPECT_EQ(loaded.*roles[i].role, colorOf(i)) << roles[i].key;

    // Clearing removes only the five override keys; the gradient start survives.
    Settings::ClearColorOverrides();
    for (const auto& role : roles)
        EXPECT_EQ(store.String(role.key), std::nullopt) << role.key;
    EXPECT_EQ(Settings::LoadColor("CustomTitleBarStart"), gradient);
}

TEST_F(SettingsTest, UnreadableColourTextsMeanNoOverride)
{
    // Spaces after the commas are accepted when reading.
    store.SetString("CustomText", QString("0.5, 0.8, 1, 0.6"));
    EXPECT_EQ(Settings::LoadColor("CustomText"), Color::Rgba(0.5f, 0.8f, 1, 0.6f));
    for (const QString text :
         {"", "0.5,0.8,1", "0.5,0.8,1,0.6,1", "0,5,0.8,1,0.6", "0.5,,1,0.6", "red"}) {
        store.SetString("CustomText", text);
        EXPECT_EQ(Settings::LoadColor("CustomText"), std::nullopt) << qPrintable(text);
    }
    // A value stored as a float instead of text is not read as a colour.
    store.SetFloat("CustomText", 0.5f);
    EXPECT_EQ(Settings::LoadColor("CustomText"), std::nullopt);
}

TEST_F(SettingsTest, UnreadableShortcutsReadAsTheDefault)
{
    for (const QString text :
         {"", "49:256", "49:256:a:b", "-1:256:X", "4294967296:256:X", "0x31:256:X",
          // Without Command or Control the shortcut would take a bare key from the desktop.
          "0:0:A", "0:512:A", "0:2048:A", "0:2560:A", "0:4294962943:A",
          // A key code that names no key would grab nothing.
          "65535:256:\u00D6", "52:256:X", "114:256:[114]"}) {
        store.SetString("GlobalHotkey", text);
        EXPECT_EQ(Settings::Hotkey(), Settings::Defaults) << qPrintable(text);
    }
    // Spaces and a plus sign around numbers are accepted, and "-0" reads as 0.
    store.SetString("GlobalHotkey", QString(" 49 :+256:Space"));
    EXPECT_EQ(Settings::Hotkey(), (HotkeyTriple{49, 0x100, "Space"}));
    store.SetString("GlobalHotkey", QString("-0:256:X"));
    EXPECT_EQ(Settings::Hotkey(), (HotkeyTriple{0, 0x100, "X"}));
    store.SetString("GlobalHotkey", QString("0:4096:A"));
    EXPECT_EQ(Settings::Hotkey(), (HotkeyTriple{0, 0x1000, "A"}));

    // A colon as the key name makes the stored text four fields, so it reads back as the default
    // although the setter wrote it.
    Settings::SetHotkey({41, 0x100, ":"});
    EXPECT_EQ(store.String("GlobalHotkey"), QString("41:256::"));
    EXPECT_EQ(Settings::Hotkey(), Settings::Defaults);
}

// A zero, negative or NaN size gives 18. A missing, unknown, empty or blank name gives Menlo at 18
// whatever the stored size, and naming Menlo itself keeps the stored size. When Menlo is not
// installed, the fallback is the system font at 18.
TEST_F(SettingsTest, FontRule)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        std::optional<QString> name;
        std::optional<float> size;
        bool menloInstalled;
        QString family;
        qreal pointSize;
    } cases[] = {
        {std::nullopt, std::nullopt, true, "Menlo", 18},
        {"Fira Code", 13.5f, true, "Fira Code", 13.5},
        {"Fira Code", 0, true, "Fira Code", 18},
        {"Fira Code", -3, true, "Fira Code", 18},
        {"Fira Code", NaN, true, "Fira Code", 18},
        {std::nullopt, 24, true, "Menlo", 18},
        {"No Such Font", 24, true, "Menlo", 18},
        {"", 24, true, "Menlo", 18},
        {" \t ", 24, true, "Menlo", 18},
        {"Menlo", 24, true, "Menlo", 24},
        {"No Such Font", 24, false, "System", 18},
        {std::nullopt, 24, false, "System", 18},
        {"Fira Code", 24, false, "Fira Code", 24},
    };
    for (const auto& c : cases) {
        store.Clear();
        if (c.name) {
            store.SetString("EditorFontName", *c.name);
        }
        if (c.size) {
            store.SetFloat("EditorFontSize", *c.size);
        }
        FakeFonts fonts(c.menloInstalled ? QSet<QString>{"Menlo", "Fira Code"}
                                         : QSet<QString>{"Fira Code"});
        const QFont font = Settings::Font(fonts);
        const QString label =
            c.name.value_or("(none)") + " " + QString::number(c.size.value_or(-1));
        EXPECT_EQ(font.family(), c.family) << qPrintable(label);
        EXPECT_EQ(font.pointSizeF(), c.pointSize) << qPrintable(label);
        // A name that is only spaces and tabs counts as blank.
        EXPECT_FALSE(fonts.asked.contains(" \t ")) << "a blank name is not looked up";
    }
}

TEST_F(SettingsTest, SaveFontIsReadByTheFontRule)
{
    FakeFonts fonts({"Fira Code"});
    Settings::SaveFont("Fira Code", 15);
    EXPECT_EQ(Settings::Font(fonts).family(), QString("Fira Code"));
    EXPECT_EQ(Settings::Font(fonts).pointSizeF(), 15.0);
}

TEST(SystemFontLookup, FindsInstalledFamiliesAndStandsInForMenlo)
{
    const SystemFontLookup fonts;
    // A family that isn't installed gives no font.
    EXPECT_EQ(fonts.FontNamed("No Such Family 7f3a", 12), std::nullopt);

    // Menlo is always found, at the size asked for, and the system's fixed-width font stands in
    // for it when Menlo is not installed.
    const std::optional<QFont> menlo = fonts.FontNamed("Menlo", 21);
    ASSERT_TRUE(menlo.has_value());
    EXPECT_EQ(Points::FontSize(*menlo), 21.0);
    if (!QFontDatabase::families().contains("Menlo", Qt::CaseInsensitive)) {
        EXPECT_EQ(menlo->family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    }

    // Every installed family is found under its own name, at the size asked for.
    for (const QString& family : QFontDatabase::families()) {
        const std::optional<QFont> font = fonts.FontNamed(family, 11);
        ASSERT_TRUE(font.has_value()) << qPrintable(family);
        EXPECT_EQ(font->family(), family);
        EXPECT_EQ(Points::FontSize(*font), 11.0);
    }

    const QFont system = fonts.SystemFont(18);
    EXPECT_EQ(system.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_EQ(Points::FontSize(system), 18.0);
}

} // namespace
