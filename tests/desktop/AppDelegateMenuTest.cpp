/*
 * Tests the menu bar that AppDelegate builds, using the MenuFixture base for the delegate under
 * test (app), the Launch and BuildMenu setup steps, the Menu, Item and Open helpers and the
 * updateChecks counter. Some tests build only the menu and trigger items with no note window, and
 * others launch fully and drive the window with key clicks. The kMenus table and ExpectEntries
 * check each menu's leading items against titles, portable shortcut text and find tags. Other
 * tests check that check marks, saved settings, the editor's look and the panels all follow the
 * items chosen.
 */
#include "MenuFixture.h"
#include "core/storage/SaveNoteService.h"
#include "desktop/ThemesMenuDelegate.h"
#include "desktop/TitleBarMenuDelegate.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/ThemeService.h"
#include "desktop/sys/TitleBarGradientService.h"
#include "desktop/ui/PreferencesWindowController.h"
#include "desktop/ui/TitleBarGradientPanelController.h"
#include "platform/AboutPanel.h"
#include "platform/Application.h"
#include "platform/Defaults.h"
#include "platform/PanelWindow.h"
#include "platform/Points.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <optional>
#include <vector>

using Vellumory::Core::Storage::SaveNoteService;
using Vellumory::Desktop::AppDelegate;
using Vellumory::Desktop::Sys::Color;
using Vellumory::Desktop::Sys::Settings;
using Vellumory::Desktop::Sys::ThemeService;
using Vellumory::Desktop::Sys::TitleBarGradientService;
using Vellumory::Desktop::Testing::MenuFixture;
using Vellumory::Platform::Defaults;

namespace {

// One entry of a menu: "-" is a separator; the key in Qt's portable text; the tag of the find
// items, -1 for none.
struct Entry
{
    // Matched by text, except "-", which is checked only with isSeparator and never by text.
    const char* title;
    // An empty key means the item has no shortcut, since an empty QKeySequence turns into an empty
    // string.
    const char* key = "";
    // Compared with the item's data read as an int; an item with no data counts as -1, so untagged
    // items must carry no data at all.
    int tag = -1;
};

// Each menu title is paired with its leading items only. ExpectEntries allows extra items after
// them, so the Themes menu's theme items and the Window menu's window list are not in the table.
const std::vector<std::pair<const char*, std::vector<Entry>>> kMenus = {
    {"Vellumory",
     {{"About Vellumory"},
      {"Check for Updates…"},
      {"-"},
      {"Preferences…", "Ctrl+,"},
      {"-"},
      {"Hide Vellumory", "Ctrl+H"},
      {"Hide Others", "Ctrl+Alt+H"},
      {"-"},
      {"Quit Vellumory", "Ctrl+Q"}}},
    {"Edit",
     {{"Undo", "Ctrl+Z"},
      {"Redo", "Ctrl+Shift+Z"},
      {"-"},
      {"Cut", "Ctrl+X"},
      {"Copy", "Ctrl+C"},
      {"Paste", "Ctrl+V"},
      {"Select All", "Ctrl+A"},
      {"-"},
      {"Find...", "Ctrl+F", 1},
      {"Find Next", "Ctrl+G", 2},
      {"Find Previous", "Ctrl+Shift+G", 3},
      {"Find and Replace...", "Ctrl+Alt+F", 12}}},
    {"Themes", {{"Title Bar Style"}, {"Customize Theme…"}, {"Customize Font…"}, {"-"}}},
    {"Window", {{"Minimize", "Ctrl+M"}}},
    {"Help", {{"Visit Product Website"}, {"Show Note in File Manager"}}},
};

// Checks a prefix of the menu's actions against the entries in order. The ASSERT_GE returns from
// this helper before any out-of-range index, and the calling test goes on with the next menu.
void ExpectEntries(const QList<QAction*>& items, const std::vector<Entry>& entries,
                   const QString& menu)
{
    ASSERT_GE(items.size(), qsizetype(entries.size())) << menu.toStdString();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        QAction* item = items[qsizetype(i)];
        // Tags every failure below with "menu / title" so a mismatch names its item.
        SCOPED_TRACE(menu.toStdString() + " / " + entry.title);
        if (QString::fromUtf8(entry.title) == QLatin1String("-")) {
            EXPECT_TRUE(item->isSeparator());
            continue;
        }
        EXPECT_EQ(item->text(), QString::fromUtf8(entry.title));
        EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText),
                  QString::fromUtf8(entry.key));
        // For example, "Find Next" must hold 2 in its data, and "Undo" must hold nothing.
        EXPECT_EQ(item->data().isValid() ? item->data().toInt() : -1, entry.tag);
    }
}

// Keeps array order. It returns an empty list when nothing is checked, which the tests compare
// with {} or with one expected title.
QStringList CheckedTitles(const std::vector<QAction*>& items)
{
    QStringList checked;
    for (QAction* item : items) {
        if (item->isChecked())
            checked << item->text();
    }
    return checked;
}

} // namespace

using MenuBar = MenuFixture;

// A note saved before launch must still be on disk after typing in the launched window.
TEST_F(MenuBar, LaunchLaysOutTheNoteWindowAndLeavesTheNoteAlone)
{
    ASSERT_FALSE(SaveNoteService::SaveImmediate(QStringLiteral("saved")));
    Launch();

    // The gradient strip lies across the title bar, the editor fills the rest.
    const QWidget* content = app.Window->ContentView();
    // Truncated to int so it can be compared with the integer rectangles of the widget geometry.
    const int titleBar = int(app.TitleBarHeight);
    EXPECT_GT(titleBar, 0);
    EXPECT_EQ(app.GradientView->geometry(), QRect(0, 0, content->width(), titleBar));
    EXPECT_EQ(app.ScrollView->geometry(),
              QRect(0, titleBar, content->width(), content->height() - titleBar));
    EXPECT_EQ(app.Window->windowTitle(), QStringLiteral("Vellumory"));

    // Nothing is loaded, shown, checked or saved.
    EXPECT_FALSE(app.IsFirstRun);
    EXPECT_EQ(app.TextView->Text(), QString());
    EXPECT_FALSE(app.Window->isVisible());
    app.TextView->insertPlainText(QStringLiteral("typed"));
    // Waits twice the save debounce delay, so any save that typing would schedule has time to run
    // before the file is read back.
    QTest::qWait(int(2 * SaveNoteService::DebounceDelay.count()));
    EXPECT_EQ(SaveNoteService::Load(), QStringLiteral("saved"));
    EXPECT_EQ(updateChecks, 0);
    // Removes the note file so later tests do not find this one's text.
    QFile::remove(SaveNoteService::FilePath());
}

TEST_F(MenuBar, FollowsTheTableOfMenusItemsKeysAndTags)
{
    BuildMenu();
    QStringList titles;
    for (QAction* item : app.MainMenu->actions())
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{"Vellumory", "Edit", "Themes", "Window", "Help"}));

    for (const auto& [title, entries] : kMenus)
        ExpectEntries(Menu(QString::fromUtf8(title))->actions(), entries, title);

    // The Themes menu goes on with the 31 themes in table order, one item each, which are
    // also the theme item array.
    const QList<QAction*> themesMenu = app.ThemesMenu->actions();
    // The first Themes item is the Title Bar Style submenu itself.
    EXPECT_EQ(themesMenu[0]->menu(), app.TitleBarMenu);
    const auto themes = ThemeService::Themes();
    // Four fixed items come before the themes: the submenu, Customize Theme…, Customize Font… and
    // the separator.
    ASSERT_EQ(themesMenu.size(), 4 + qsizetype(themes.size()));
    ASSERT_EQ(app.ThemeItems.size(), themes.size());
    for (std::size_t i = 0; i < themes.size(); ++i) {
        EXPECT_EQ(themesMenu[4 + qsizetype(i)], app.ThemeItems[i]);
        EXPECT_EQ(app.ThemeItems[i]->text(), themes[i].Name);
        EXPECT_TRUE(app.ThemeItems[i]->isCheckable());
    }

    // Title Bar Style: "None", "Default", "Custom…", a separator and presets 2 to 31; the item
    // array keeps table order with "Custom…" last.
    const auto presets = TitleBarGradientService::Presets();
    QStringList visible;
    for (QAction* item : app.TitleBarMenu->actions())
        visible << (item->isSeparator() ? QStringLiteral("-") : item->text());
    QStringList expected{"None", "Default", "Custom…", "-"};
    // Presets 0 and 1 are the ones shown as "None" and "Default" above the separator, so the list
    // after it starts at index 2.
    for (std::size_t i = 2; i < presets.size(); ++i)
        expected << presets[i].Name;
    EXPECT_EQ(visible, expected);
    // One item more than the presets, because "Custom…" is appended last in the array even though
    // the menu shows it third.
    ASSERT_EQ(app.TitleBarItems.size(), presets.size() + 1);
    for (std::size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ(app.TitleBarItems[i]->text(), presets[i].Name);
    EXPECT_EQ(app.TitleBarItems.back()->text(), QStringLiteral("Custom…"));
    // "Amethyst" sits just past the separator, at menu index 4, so it is presets[2].
    EXPECT_EQ(visible.indexOf("Amethyst"), 4);
    EXPECT_EQ(visible.last(), QStringLiteral("Sunset"));
}

TEST_F(MenuBar, CheckMarksFollowTheSavedLook)
{
    struct Case
    {
        std::optional<QString> themeName;
        std::optional<QString> titleBarName;
        QStringList checkedThemes;
        QStringList checkedTitleBarStyles;
    };
    // Unset names check "Default" in both lists. An unknown theme checks nothing, while "Custom"
    // checks "Custom…". The lower-case names match nothing, so name matching is case-sensitive.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"Default"}, {"Default"}},
        {"NoSuchTheme", "Custom", {}, {"Custom…"}},
        {"nord", "custom", {}, {}},
        {"Nord", "Amethyst", {"Nord"}, {"Amethyst"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.themeName.value_or("(none)").toStdString() + " / " +
                     c.titleBarName.value_or("(none)").toStdString());
        // Clears the defaults so each case reads only the two keys it writes.
        Defaults::Standard().Clear();
        Defaults::Standard().SetString(QStringLiteral("ThemeName"), c.themeName);
        Defaults::Standard().SetString(QStringLiteral("TitleBarGradientName"), c.titleBarName);
        // A new delegate, apart from the fixture's app, so that SetupMenu reads the defaults this
        // case has just written.
        AppDelegate fresh;
        fresh.SetupMenu({});
        EXPECT_EQ(CheckedTitles(fresh.ThemeItems), c.checkedThemes);
        EXPECT_EQ(CheckedTitles(fresh.TitleBarItems), c.checkedTitleBarStyles);
    }
}

// Only the menu exists here, so each item must do its part and skip the window it lacks.
TEST_F(MenuBar, ItemsBeforeTheWindowExistsSkipWhatIsMissing)
{
    BuildMenu();
    Item(app.ThemesMenu, "Dracula")->trigger();
    EXPECT_EQ(Settings::ThemeName(), QStringLiteral("Dracula"));
    EXPECT_EQ(CheckedTitles(app.ThemeItems), QStringList{"Dracula"});

    Item(app.TitleBarMenu, "Sunset")->trigger();
    EXPECT_EQ(Settings::TitleBarGradientName(), QStringLiteral("Sunset"));

    // With no window, "Custom…" changes nothing, so the check stays on "Sunset".
    Item(app.TitleBarMenu, "Custom…")->trigger();
    EXPECT_EQ(CheckedTitles(app.TitleBarItems), QStringList{"Sunset"});

    Item(Menu("Edit"), "Find Next")->trigger();
    Item(Menu("Themes"), "Customize Font…")->trigger();
    // Find Next and Customize Font… run with no window, and the update check is counted exactly
    // once.
    Item(Menu("Vellumory"), "Check for Updates…")->trigger();
    EXPECT_EQ(updateChecks, 1);
}

TEST_F(MenuBar, ChoosingAThemeSavesItWithoutOverridesAtFullOpacity)
{
    Settings::SetThemeName(QStringLiteral("Nord"));
    const QStringList overrides{Settings::CustomBackgroundKey, Settings::CustomTextKey,
                                Settings::CustomCaretKey, Settings::CustomSelectionKey,
                                Settings::CustomLineHighlightKey};
    const Color red = Color::Rgba(1, 0, 0, 1);
    Launch();

    // The marked theme chosen again is applied again all the same.
    for (const char* name : {"Dracula", "Dracula"}) {
        SCOPED_TRACE(name);
        for (const QString& key : overrides)
            Settings::SaveColor(red, key);
        Settings::SetWindowOpacity(0.5f);
        Item(app.ThemesMenu, name)->trigger();

        EXPECT_EQ(Settings::ThemeName(), QStringLiteral("Dracula"));
        for (const QString& key : overrides)
            EXPECT_FALSE(Defaults::Standard().String(key).has_value()) << key.toStdString();
        EXPECT_EQ(Settings::WindowOpacity(), 1.0f);
        EXPECT_EQ(CheckedTitles(app.ThemeItems), QStringList{"Dracula"});
        const auto& dracula = *ThemeService::Find(QStringLiteral("Dracula"));
        // The editor's base colour and caret come from Dracula's own colours once the overrides
        // are gone.
        EXPECT_EQ(app.TextView->palette().color(QPalette::Base), dracula.Background.ToQColor());
        EXPECT_EQ(app.TextView->CaretColor, dracula.Caret.ToQColor());
        EXPECT_EQ(app.Window->Opacity(), 1.0);
        EXPECT_TRUE(app.Window->IsOpaque());
    }
}

TEST_F(MenuBar, ChoosingAPresetUnmarksCustomAndKeepsTheCustomColours)
{
    Settings::SetTitleBarGradientName(QStringLiteral("Custom"));
    const Color start = Color::Rgba(0.2f, 0.4f, 0.6f, 1);
    const Color end = Color::Rgba(0.8f, 0.6f, 0.4f, 1);
    Settings::SaveColor(start, Settings::CustomTitleBarStartKey);
    Settings::SaveColor(end, Settings::CustomTitleBarEndKey);
    Launch();
    // A saved "Custom" name checks "Custom…" at launch.
    EXPECT_EQ(CheckedTitles(app.TitleBarItems), QStringList{"Custom…"});

    Item(app.TitleBarMenu, "Amethyst")->trigger();
    EXPECT_EQ(CheckedTitles(app.TitleBarItems), QStringList{"Amethyst"});
    EXPECT_EQ(Settings::TitleBarGradientName(), QStringLiteral("Amethyst"));
    // Picking a preset changes the name only; the custom start and end colours stay stored.
    EXPECT_EQ(Settings::LoadColor(Settings::CustomTitleBarStartKey), start);
    EXPECT_EQ(Settings::LoadColor(Settings::CustomTitleBarEndKey), end);
    const auto* amethyst = TitleBarGradientService::Find(QStringLiteral("Amethyst"));
    EXPECT_EQ(app.GradientView->CurrentColors().first, amethyst->Start->ToQColor());

    // "Custom…" commits the menu's look and opens the gradient window, whose first apply
    // marks "Custom…" again, now with the colours the title bar showed.
    app.TitleBarDelegate->Committed = false;
    Item(app.TitleBarMenu, "Custom…")->trigger();
    EXPECT_TRUE(app.TitleBarDelegate->Committed);
    ASSERT_TRUE(app.GradientPanel);
    EXPECT_EQ(CheckedTitles(app.TitleBarItems), QStringList{"Custom…"});
    EXPECT_EQ(Settings::TitleBarGradientName(), QStringLiteral("Custom"));
    // The stored custom start becomes Amethyst's start, the colour the title bar showed when
    // "Custom…" was chosen.
    EXPECT_EQ(Settings::LoadColor(Settings::CustomTitleBarStartKey), amethyst->Start);
    // Closes the gradient window opened by "Custom…".
    app.GradientPanel->Window->close();
}

TEST_F(MenuBar, FindItemsAndTheirKeysReachTheFindBar)
{
    Launch();
    // "two" occurs at offsets 4 and 12, so the selection moves 4, then 12, then back to 4.
    app.TextView->setPlainText(QStringLiteral("one two one two"));
    app.Window->show();
    // Key clicks reach the menu shortcuts only once the window is active and the editor has focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Window));
    app.TextView->setFocus();

    QTest::keyClick(app.TextView, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(app.FindBar->isVisible());
    EXPECT_FALSE(app.FindBar->IsReplaceShown());
    EXPECT_TRUE(app.FindBar->FindField()->hasFocus());

    QTest::keyClicks(app.FindBar->FindField(), QStringLiteral("two"));
    EXPECT_EQ(app.TextView->SelectedRange().Location, 4);
    // Ctrl+G is Find Next, sent from inside the find field, moving from 4 to 12.
    QTest::keyClick(app.FindBar->FindField(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(app.TextView->SelectedRange().Location, 12);
    QTest::keyClick(app.FindBar->FindField(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(app.TextView->SelectedRange().Location, 4);
    // Ctrl+Alt+F is Find and Replace, which shows the replace part of the bar that is already
    // open.
    QTest::keyClick(app.FindBar->FindField(), Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(app.FindBar->IsReplaceShown());
}

TEST_F(MenuBar, EditItemsGoToTheFocusedWidget)
{
    Launch();
    app.TextView->setPlainText(QStringLiteral("some text"));
    app.Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Window));
    app.TextView->setFocus();
    Item(Menu("Edit"), "Select All")->trigger();
    // "some text" has 9 characters, so Select All covers the whole text.
    EXPECT_EQ(app.TextView->SelectedRange().Length, 9);
    Item(Menu("Edit"), "Cut")->trigger();
    EXPECT_EQ(app.TextView->Text(), QString());
    Item(Menu("Edit"), "Undo")->trigger();
    EXPECT_EQ(app.TextView->Text(), QStringLiteral("some text"));
}

TEST_F(MenuBar, EditItemsAreEnabledInTheOpenMenuOnlyWhenTheyCanAct)
{
    Launch();
    QGuiApplication::clipboard()->clear();
    app.TextView->setPlainText(QString());
    app.Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Window));
    app.TextView->setFocus();
    QMenu* edit = Menu("Edit");
    const QStringList titles{
        "Undo",       "Redo",    "Cut",       "Copy",          "Paste",
        "Select All", "Find...", "Find Next", "Find Previous", "Find and Replace..."};
    // Opens the menu, since enablement is judged on opening, then reads each item's state and
    // hides the menu again.
    const auto enabledWhenOpen = [&] {
        Open(edit);
        QStringList enabled;
        for (const QString& title : titles)
            if (Item(edit, title)->isEnabled())
                enabled << title;
        edit->hide();
        return enabled;
    };

    // With an empty editor and an empty clipboard, only the two items that open the find bar can
    // act.
    EXPECT_EQ(enabledWhenOpen(), (QStringList{"Find...", "Find and Replace..."}));
    // Closed, the items leave their keys to their actions.
    for (const QString& title : titles)
        EXPECT_TRUE(Item(edit, title)->isEnabled()) << qPrintable(title);

    // Typing "one" gives undo history and text. Cut and Copy act with no selection, as the
    // line-copy case below shows.
    QTest::keyClicks(app.TextView, QStringLiteral("one"));
    const QStringList typed{"Undo", "Cut", "Copy", "Select All", "Find...", "Find and Replace..."};
    EXPECT_EQ(enabledWhenOpen(), typed);
    // A menu bar that took the keyboard to move through its menus is not what the items act on.
    app.MainMenu->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), app.MainMenu);
    EXPECT_EQ(enabledWhenOpen(), typed);
    app.TextView->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    Item(edit, "Undo")->trigger();
    // The undo removes "one", so Redo acts, and Paste acts because the clipboard now holds
    // "pasted".
    EXPECT_EQ(enabledWhenOpen(), (QStringList{"Redo", "Paste", "Find...", "Find and Replace..."}));

    // With nothing selected, Copy from the menu takes the caret's line, as its key does.
    app.TextView->setPlainText(QStringLiteral("first\nsecond"));
    // Offset 8 falls inside "second", since "first\n" takes 6 characters.
    app.TextView->SetSelectedRange({8, 0});
    Item(edit, "Copy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("second"));

    // In the find field, a field's rules: Copy needs a selection. Next needs a search.
    QTest::keyClick(app.TextView, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(app.FindBar->FindField()->hasFocus());
    QTest::keyClicks(app.FindBar->FindField(), QStringLiteral("sec"));
    // The field holds "sec" with no selection, so Copy is off. Find Next and Find Previous are on
    // because there is text to search for.
    const QStringList inField = enabledWhenOpen();
    EXPECT_FALSE(inField.contains("Copy"));
    EXPECT_TRUE(inField.contains("Find Next"));
    EXPECT_TRUE(inField.contains("Find Previous"));
    // Leaves the clipboard empty for later tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(MenuBar, CommandHHidesTheApplicationNotTheOthers)
{
    Launch();
    app.Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Window));
    app.TextView->setFocus();
    QTest::keyClick(app.TextView, Qt::Key_H, Qt::ControlModifier);
    // Ctrl+H hides the whole application, which takes the note window out of view; Unhide brings
    // it back.
    EXPECT_TRUE(Vellumory::Platform::Application::Instance().IsHidden());
    EXPECT_FALSE(app.Window->isVisible());
    Vellumory::Platform::Application::Instance().Unhide();
    EXPECT_TRUE(app.Window->isVisible());
}

TEST_F(MenuBar, PreferencesMakesOneWindowAndShowsItEachTime)
{
    Launch();
    app.Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Window));
    app.TextView->setFocus();
    // Ctrl+, opens Preferences and creates the controller on first use.
    QTest::keyClick(app.TextView, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_NE(app.PreferencesController, nullptr);
    const auto* controller = app.PreferencesController.get();
    QWidget* window = controller->Window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));

    window->close();
    Item(Menu("Vellumory"), "Preferences…")->trigger();
    // The menu item after a close reuses the same controller and shows its window again.
    EXPECT_EQ(app.PreferencesController.get(), controller);
    EXPECT_TRUE(window->isVisible());
    window->close();
}

TEST_F(MenuBar, FontPanelChoiceReachesTheEditorAndIsRemembered)
{
    Launch();
    Item(app.ThemesMenu, "Customize Font…")->trigger();
    QFontDialog* dialog = nullptr;
    // Finds the font dialog among the top-level windows, keeping the last match.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QFontDialog*>(widget))
            dialog = found;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->currentFont().family().toLower(), app.TextView->font().family().toLower());
    // The panel shows the size the editor uses: 18, which the editor draws 18 pixels high.
    EXPECT_EQ(dialog->currentFont().pointSizeF(), 18);
    EXPECT_EQ(QFontInfo(app.TextView->font()).pixelSize(), 18);

    QFont chosen = dialog->currentFont();
    chosen.setPointSizeF(31);
    // Changing the dialog's current font updates the editor at once and stores the size both in
    // the settings font and under "EditorFontSize".
    dialog->setCurrentFont(chosen);
    EXPECT_EQ(QFontInfo(app.TextView->font()).pixelSize(), 31);
    EXPECT_EQ(Vellumory::Platform::Points::FontSize(Settings::Font()), 31);
    EXPECT_EQ(Vellumory::Platform::Defaults::Standard().Float("EditorFontSize"), 31.0f);
    dialog->close();
    // Shown again, it shows the stored size.
    Item(Menu("Themes"), "Customize Font…")->trigger();
    EXPECT_EQ(dialog->currentFont().pointSizeF(), 31);
    dialog->close();
}

TEST_F(MenuBar, AboutPanelShowsTheNameAndVersion)
{
    // An empty build gives just the version, and a build is added in parentheses, as in "Version
    // 1.0.0 (42)".
    EXPECT_EQ(Vellumory::Platform::AboutPanel::VersionText("1.0.0", ""), "Version 1.0.0");
    EXPECT_EQ(Vellumory::Platform::AboutPanel::VersionText("1.0.0", "42"), "Version 1.0.0 (42)");

    BuildMenu();
    ASSERT_FALSE(QIcon(QStringLiteral(":/vellumory.svg")).isNull());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vellumory.svg")));
    // The panel reads the application version, which is set here and cleared again after the label
    // check.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    Item(Menu("Vellumory"), "About Vellumory")->trigger();
    QWidget* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == QStringLiteral("About Vellumory"))
            panel = widget;
    ASSERT_NE(panel, nullptr);
    QStringList texts;
    for (QLabel* label : panel->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Vellumory"));
    EXPECT_TRUE(texts.contains("Version 1.2.3"));
    QCoreApplication::setApplicationVersion(QString());

    // The program's own icon, a panel of one size without a maximise button, wide enough for
    // its title.
    const QPixmap icon = panel->findChild<QLabel*>(QStringLiteral("ApplicationIcon"))->pixmap();
    ASSERT_FALSE(icon.isNull());
    // The icon label must show the window icon drawn at 64 by 64.
    EXPECT_EQ(icon.toImage(), QIcon(QStringLiteral(":/vellumory.svg")).pixmap(64, 64).toImage());
    // Equal minimum and maximum sizes keep the panel at one size.
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize());
    EXPECT_FALSE(panel->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_GE(panel->width(), 300);
    panel->close();
}

// Receives the URLs that the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // URLs in the order they were received.
    QList<QUrl> urls;
public Q_SLOTS:
    // Must be a slot named "Open", the name passed to setUrlHandler, for the handler to be called.
    void Open(const QUrl& url) { urls << url; }
};

TEST_F(MenuBar, VisitProductWebsiteOpensTheRootPage)
{
    UrlCatcher catcher;
    // Installing a handler for https sends the URL here instead of to a browser; it is removed
    // straight after the trigger.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    BuildMenu();
    Item(Menu("Help"), "Visit Product Website")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://vellumory.app"))});
}

TEST_F(MenuBar, WindowMenuListsTheOpenWindows)
{
    Launch();
    app.Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Window));
    QMenu* window = Menu("Window");
    // Opens the menu twice, so the window list must be rebuilt on each opening without growing:
    // Minimize, a separator, then the note window, checked as the current window.
    for (int opening = 0; opening < 2; ++opening) {
        Open(window);
        QStringList titles;
        for (QAction* item : window->actions())
            titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
        EXPECT_EQ(titles, (QStringList{"Minimize", "-", "Vellumory"}));
        EXPECT_TRUE(window->actions().last()->isChecked());
        QTest::keyClick(window, Qt::Key_Escape);
    }
}

#include "AppDelegateMenuTest.moc"
