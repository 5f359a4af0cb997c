// The live preview of the Themes and Title Bar Style menus, driven through the real menus with
// the keyboard.

#include "MenuFixture.h"
#include "desktop/ThemesMenuDelegate.h"
#include "desktop/TitleBarMenuDelegate.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/ThemeService.h"
#include "desktop/sys/TitleBarGradientService.h"
#include "desktop/ui/BlockCaretTextView.h"

using Vellumory::Desktop::ThemesMenuDelegate;
using Vellumory::Desktop::TitleBarMenuDelegate;
using Vellumory::Desktop::Sys::Color;
using Vellumory::Desktop::Sys::Settings;
using Vellumory::Desktop::Sys::Theme;
using Vellumory::Desktop::Sys::ThemeService;
using Vellumory::Desktop::Sys::TitleBarGradientService;
using Vellumory::Desktop::Testing::MenuFixture;

namespace {

// Everything of the look that a theme preview changes.
struct Look
{
    // background is the text view's palette Base and windowBackground is the window's own colour.
    // Plain expects both to be equal, so a preview that recolours only one of them fails the
    // comparison.
    QColor background;
    QColor text;
    QColor caret;
    QColor selection;
    QColor lineHighlight;
    QColor windowBackground;
    // The defaulted == compares this double exactly. That suits values read back unchanged; where
    // it went through a float, the tests use EXPECT_FLOAT_EQ instead.
    double opacity;
    bool opaque;

    // Every field takes part, so one EXPECT_EQ on a Look checks the editor colours and the
    // window's colour, opacity and opaque flag together.
    friend bool operator==(const Look&, const Look&) = default;
};

// Dereferences Find's result without a check, so it is only called with names of themes the tests
// expect to exist.
const Theme& Named(const char* name)
{
    return *ThemeService::Find(QString::fromLatin1(name));
}

class LookMenuPreview : public MenuFixture
{
protected:
    // Reads the look back from the launched app: the text view's Base and Text, its three extra
    // colours, and the window's background, opacity and opaque flag.
    Look Current() const
    {
        return {app.TextView->palette().color(QPalette::Base),
                app.TextView->palette().color(QPalette::Text),
                app.TextView->CaretColor,
                app.TextView->SelectionColor,
                app.TextView->LineHighlightColor,
                app.Window->BackgroundColor(),
                app.Window->Opacity(),
                app.Window->IsOpaque()};
    }

    // The look expected while a theme is previewed: the theme's five colours, the window
    // background equal to the text background, full opacity and opaque. Saved opacity and
    // overrides play no part; the first test checks this with both set.
    static Look Plain(const Theme& theme)
    {
        const QColor background = theme.Background.ToQColor();
        return {background,
                theme.Text.ToQColor(),
                theme.Caret.ToQColor(),
                theme.Selection.ToQColor(),
                theme.LineHighlight.ToQColor(),
                background,
                1.0,
                true};
    }

    QAction* ThemeItem(const char* name) const { return Item(app.ThemesMenu, name); }

    // Opens the Title Bar Style submenu from the open Themes menu.
    void OpenTitleBarMenu()
    {
        // Highlighting the first Themes item and pressing Right is expected to open the Title Bar
        // Style submenu, so that entry has to come first.
        HighlightWithKeys(app.ThemesMenu, app.ThemesMenu->actions().front());
        QTest::keyClick(app.ThemesMenu, Qt::Key_Right);
        // An ASSERT in a void helper only leaves the helper. The calling test carries on and fails
        // at its own later checks.
        ASSERT_TRUE(app.TitleBarMenu->isVisible());
    }

    // Dereferences the preset and both of its optional colours unchecked, so it only suits presets
    // that have a start and an end.
    std::pair<std::optional<QColor>, std::optional<QColor>> PresetColors(const char* name) const
    {
        const auto* preset = TitleBarGradientService::Find(QString::fromLatin1(name));
        return {preset->Start->ToQColor(), preset->End->ToQColor()};
    }
};

} // namespace

TEST_F(LookMenuPreview, HighlightedThemesShowAtOnceAndEscapeBringsEverythingBack)
{
    // Nord with a background override at half opacity.
    Settings::SetThemeName(QStringLiteral("Nord"));
    // The background override and the half opacity make the saved look unlike any plain theme.
    // Matching before at the end therefore proves the restore brought back both, not just Nord's
    // colours.
    Settings::SaveColor(Color::Rgba(0.1f, 0.2f, 0.3f, 1), Settings::CustomBackgroundKey);
    Settings::SetWindowOpacity(0.5f);
    Launch();
    const Look before = Current();
    // At half opacity the window is not opaque, so the preview turning it opaque is a real change
    // that the restore has to undo.
    ASSERT_FALSE(before.opaque);

    Open(app.ThemesMenu);
    HighlightWithKeys(app.ThemesMenu, ThemeItem("Dracula"));
    EXPECT_EQ(Current(), Plain(Named("Dracula")));
    HighlightWithKeys(app.ThemesMenu, ThemeItem("Paper"));
    // Each highlight replaces the preview outright: Paper's look keeps nothing of Dracula's.
    EXPECT_EQ(Current(), Plain(Named("Paper")));

    // Escape hides the menu at once, but the look comes back only after Drain runs the work posted
    // on close.
    QTest::keyClick(app.ThemesMenu, Qt::Key_Escape);
    EXPECT_FALSE(app.ThemesMenu->isVisible());
    Drain();
    EXPECT_EQ(Current(), before);
    // Previewing writes no settings: the theme name, the background override and the opacity are
    // all as they were.
    EXPECT_EQ(Settings::ThemeName(), QStringLiteral("Nord"));
    EXPECT_TRUE(Settings::LoadColor(Settings::CustomBackgroundKey).has_value());
    EXPECT_EQ(Settings::WindowOpacity(), 0.5f);
}

TEST_F(LookMenuPreview, SnapshotOpacityDecidesTheRestoredOpaqueFlag)
{
    Launch();
    // 0.99 and 0.98 lie on either side of the threshold. Although the window was made non-opaque
    // before each opening, the restore leaves it opaque only when the snapshot opacity is at least
    // 0.99.
    for (const float alpha : {0.99f, 0.98f}) {
        SCOPED_TRACE(alpha);
        app.Window->SetOpacity(alpha);
        app.Window->SetOpaque(false);
        Open(app.ThemesMenu);
        HighlightWithKeys(app.ThemesMenu, ThemeItem("Monokai"));
        // The preview makes the window opaque whatever the snapshot held.
        EXPECT_TRUE(app.Window->IsOpaque());
        QTest::keyClick(app.ThemesMenu, Qt::Key_Escape);
        Drain();
        // Opacity comes back as a double from a float, hence the float comparison.
        EXPECT_FLOAT_EQ(float(app.Window->Opacity()), alpha);
        EXPECT_EQ(app.Window->IsOpaque(), alpha >= 0.99f);
    }
}

TEST_F(LookMenuPreview, ChoosingAThemeKeepsIt)
{
    Launch();
    Open(app.ThemesMenu);
    HighlightWithKeys(app.ThemesMenu, ThemeItem("Gruvbox Dark"));
    // Return chooses the highlighted theme. After Drain, Committed is expected true, so the
    // deferred close step keeps the preview instead of restoring it.
    QTest::keyClick(app.ThemesMenu, Qt::Key_Return);
    EXPECT_FALSE(app.ThemesMenu->isVisible());
    Drain();
    EXPECT_TRUE(app.ThemesDelegate->Committed);
    EXPECT_EQ(Current(), Plain(Named("Gruvbox Dark")));
    // Choosing saves the theme name; highlighting never does.
    EXPECT_EQ(Settings::ThemeName(), QStringLiteral("Gruvbox Dark"));

    // The next opening starts uncommitted again.
    Open(app.ThemesMenu);
    // Opening the menu resets Committed, so an earlier choice cannot stop the next restore.
    EXPECT_FALSE(app.ThemesDelegate->Committed);
    QTest::keyClick(app.ThemesMenu, Qt::Key_Escape);
}

TEST_F(LookMenuPreview, LeavingTheThemeItemsRestoresWhileTheMenuIsOpen)
{
    Settings::SetThemeName(QStringLiteral("Solarized Light"));
    Launch();
    const Look before = Current();

    Open(app.ThemesMenu);
    HighlightWithKeys(app.ThemesMenu, ThemeItem("Ayu Dark"));
    ASSERT_EQ(Current(), Plain(Named("Ayu Dark")));
    // Up walks off the theme items onto Customize Theme…, and the look is restored while the menu
    // stays open, not only on close.
    HighlightWithKeys(app.ThemesMenu, Item(app.ThemesMenu, "Customize Theme…"), Qt::Key_Up);
    EXPECT_TRUE(app.ThemesMenu->isVisible());
    EXPECT_EQ(Current(), before);

    // Choosing "Customize Theme…" commits nothing and leaves the restored look.
    QTest::keyClick(app.ThemesMenu, Qt::Key_Return);
    // Choosing it goes through the same deferred close. It is no theme item, so nothing is
    // committed and nothing is saved.
    Drain();
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Settings::ThemeName(), QStringLiteral("Solarized Light"));
}

TEST_F(LookMenuPreview, PointerLeavingTheMenuRestores)
{
    Launch();
    const Look before = Current();
    Open(app.ThemesMenu);
    HighlightWithKeys(app.ThemesMenu, ThemeItem("Zenburn"));
    // The pointer leaves the menu: its highlight goes, and the look comes back while it is open.
    QEvent leave(QEvent::Leave);
    // A Leave event sent straight to the menu clears its active action. That counts as leaving the
    // theme items.
    QCoreApplication::sendEvent(app.ThemesMenu, &leave);
    EXPECT_EQ(app.ThemesMenu->activeAction(), nullptr);
    // The restore that follows the lost highlight is seen after Drain, with the menu still shown.
    Drain();
    EXPECT_TRUE(app.ThemesMenu->isVisible());
    EXPECT_EQ(Current(), before);
    QTest::keyClick(app.ThemesMenu, Qt::Key_Escape);
}

TEST_F(LookMenuPreview, TitleBarPreviewRestoresASavedCustomStyle)
{
    // Style Custom with both colours saved, so restoring has to rebuild the gradient from these
    // settings.
    Settings::SetTitleBarGradientName(QStringLiteral("Custom"));
    const Color start = Color::Rgba(0.2f, 0.4f, 0.6f, 1);
    const Color end = Color::Rgba(0.8f, 0.6f, 0.4f, 1);
    Settings::SaveColor(start, Settings::CustomTitleBarStartKey);
    Settings::SaveColor(end, Settings::CustomTitleBarEndKey);
    Launch();
    const auto custom =
        std::pair<std::optional<QColor>, std::optional<QColor>>{start.ToQColor(), end.ToQColor()};
    // The launch already shows the saved custom pair; the later checks compare against it.
    ASSERT_EQ(app.GradientView->CurrentColors(), custom);

    Open(app.ThemesMenu);
    OpenTitleBarMenu();
    HighlightWithKeys(app.TitleBarMenu, Item(app.TitleBarMenu, "Amethyst"));
    EXPECT_EQ(app.GradientView->CurrentColors(), PresetColors("Amethyst"));
    // A preset with colours makes the title bar appear transparent.
    EXPECT_TRUE(app.Window->TitleBarAppearsTransparent());

    // "Custom…" shows the saved style, not whatever colours the custom panel holds.
    HighlightWithKeys(app.TitleBarMenu, app.TitleBarItems.back());
    // The last of TitleBarItems is the Custom… entry.
    EXPECT_EQ(app.GradientView->CurrentColors(), custom);

    HighlightWithKeys(app.TitleBarMenu, Item(app.TitleBarMenu, "Default"));
    // Default previews as a title bar that is not transparent and has no gradient colours.
    EXPECT_FALSE(app.Window->TitleBarAppearsTransparent());
    EXPECT_FALSE(app.GradientView->CurrentColors().first.has_value());

    // Escape closes the submenu, then the Themes menu.
    QTest::keyClick(app.TitleBarMenu, Qt::Key_Escape);
    // This second Escape closes the Themes menu. The saved Custom style and its colours are back
    // only after Drain, and the name was never changed.
    QTest::keyClick(app.ThemesMenu, Qt::Key_Escape);
    EXPECT_FALSE(app.ThemesMenu->isVisible());
    Drain();
    EXPECT_EQ(app.GradientView->CurrentColors(), custom);
    EXPECT_TRUE(app.Window->TitleBarAppearsTransparent());
    EXPECT_EQ(Settings::TitleBarGradientName(), QStringLiteral("Custom"));
}

TEST_F(LookMenuPreview, ChoosingATitleBarStyleKeepsIt)
{
    Launch();
    const Look before = Current();
    Open(app.ThemesMenu);
    OpenTitleBarMenu();
    // Return in the submenu chooses Sunset and closes the whole menu chain.
    HighlightWithKeys(app.TitleBarMenu, Item(app.TitleBarMenu, "Sunset"));
    QTest::keyClick(app.TitleBarMenu, Qt::Key_Return);
    EXPECT_FALSE(app.ThemesMenu->isVisible());
    Drain();
    EXPECT_EQ(app.GradientView->CurrentColors(), PresetColors("Sunset"));
    EXPECT_EQ(Settings::TitleBarGradientName(), QStringLiteral("Sunset"));
    // The Themes menu closed without a choice of its own: its look is the one from before.
    EXPECT_EQ(Current(), before);
}

TEST_F(LookMenuPreview, RestoreOfAnUnknownOrIncompleteStyle)
{
    // A custom style with its start colour missing: a transparent title bar, no gradient.
    Settings::SetTitleBarGradientName(QStringLiteral("Custom"));
    // Only the end colour is saved, so the Custom style being restored has no start.
    Settings::SaveColor(Color::Rgba(0.8f, 0.6f, 0.4f, 1), Settings::CustomTitleBarEndKey);
    Launch();
    Open(app.ThemesMenu);
    OpenTitleBarMenu();
    HighlightWithKeys(app.TitleBarMenu, Item(app.TitleBarMenu, "Default"));
    // RestoreSaved is called directly while the submenu is open, which tests the restore apart
    // from the close path.
    app.TitleBarDelegate->RestoreSaved();
    EXPECT_TRUE(app.Window->TitleBarAppearsTransparent());
    EXPECT_FALSE(app.GradientView->CurrentColors().first.has_value());

    // A name that is no style restores nothing: the last preview stays.
    HighlightWithKeys(app.TitleBarMenu, Item(app.TitleBarMenu, "Mint"));
    // SavedName is set to a name no style has, so RestoreSaved applies nothing and the Mint
    // preview stays.
    app.TitleBarDelegate->SavedName = QStringLiteral("Gone");
    app.TitleBarDelegate->RestoreSaved();
    EXPECT_EQ(app.GradientView->CurrentColors(), PresetColors("Mint"));
    QTest::keyClick(app.TitleBarMenu, Qt::Key_Escape);
    QTest::keyClick(app.ThemesMenu, Qt::Key_Escape);
}

TEST(ThemesMenuDelegate, RestoresTheLookBeforeTheOpeningUnlessAChoiceFollowsTheClose)
{
    // Wired by hand with no launched app. One view serves as both text and scroll view, and Themes
    // holds one entry taken from index 6. The checks below expect highlighting the single item to
    // show Dracula.
    Vellumory::Platform::TitledWindow window;
    Vellumory::Desktop::UI::BlockCaretTextView view(window.ContentView());
    QAction item(QStringLiteral("Dracula"));
    const std::vector<QAction*> items{&item};
    ThemesMenuDelegate delegate;
    delegate.TextView = &view;
    delegate.ScrollView = &view;
    delegate.NoteWindow = &window;
    delegate.Themes = ThemeService::Themes().subspan(6, 1);
    delegate.ThemeItems = &items;

    // Before any opening there is nothing to restore.
    window.SetOpacity(0.4);
    // Saved is still empty before MenuWillOpen, so RestoreSaved leaves the 0.4 opacity alone.
    delegate.RestoreSaved();
    EXPECT_EQ(window.Opacity(), 0.4);

    const QColor background = view.palette().color(QPalette::Base);
    const QColor caret = view.CaretColor;
    // MenuWillOpen snapshots the current look into Saved.
    delegate.MenuWillOpen();
    EXPECT_EQ(delegate.Saved->Caret.ToQColor(), caret);
    delegate.MenuWillHighlightItem(&item);
    EXPECT_EQ(view.palette().color(QPalette::Base), Named("Dracula").Background.ToQColor());
    EXPECT_EQ(view.CaretColor, Named("Dracula").Caret.ToQColor());
    // A null highlight restores the snapshot at once, opacity included, without any event
    // processing.
    delegate.MenuWillHighlightItem(nullptr);
    EXPECT_EQ(view.palette().color(QPalette::Base), background);
    EXPECT_EQ(view.CaretColor, caret);
    EXPECT_FLOAT_EQ(float(window.Opacity()), 0.4f);

    // The close step runs after the current event, so a choice made after the menu closed
    // still counts.
    delegate.MenuWillHighlightItem(&item);
    // MenuDidClose only posts its restore. Committed is set before processEvents runs that step,
    // so Dracula is kept.
    delegate.MenuDidClose();
    delegate.Committed = true;
    QCoreApplication::processEvents();
    EXPECT_EQ(view.palette().color(QPalette::Base), Named("Dracula").Background.ToQColor());
}
