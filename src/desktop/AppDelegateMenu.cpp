// The application delegate's menu bar: building the five menus, and what their items do.

#include "core/storage/SaveNoteService.h"
#include "desktop/AppDelegate.h"
#include "desktop/EditMenuValidation.h"
#include "desktop/GlobalHotkeyService.h"
#include "desktop/ThemesMenuDelegate.h"
#include "desktop/TitleBarMenuDelegate.h"
#include "desktop/sys/ProductWebsite.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/ThemeService.h"
#include "desktop/sys/TitleBarGradientService.h"
#include "desktop/ui/AppearancePanelController.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "desktop/ui/FindBar.h"
#include "desktop/ui/PreferencesWindowController.h"
#include "desktop/ui/TitleBarGradientPanelController.h"
#include "desktop/ui/TitleBarGradientView.h"
#include "platform/AboutPanel.h"
#include "platform/CheckMarkMenuStyle.h"
#include "platform/FileViewer.h"
#include "platform/FontPanel.h"
#include "platform/MenuBarKeys.h"
#include "platform/MenuValidation.h"
#include "platform/ResponderChain.h"
#include "platform/TitledWindow.h"
#include "platform/WindowsMenu.h"
#include "platform/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QUrl>

namespace Vellumory::Desktop {

using Sys::ProductWebsite;
using Sys::Settings;

namespace {

// An empty key sequence, the default, leaves the item without a shortcut.
QAction* AddItem(QMenu& menu, const QString& title, const QKeySequence& key = {})
{
    QAction* item = menu.addAction(title);
    item->setShortcut(key);
    return item;
}

// One line of a menu's table: a separator when it has no title. The key reaches as far as its
// context says (the window holding the menu by default).
struct MenuLine
{
    const char* Title = nullptr;
    QKeySequence Key = {};
    Qt::ShortcutContext Reach = Qt::WindowShortcut;
    std::function<void()> Run = {};
};

// Each titled line becomes an item whose trigger runs Run. The menu is the connection's context,
// so the connection is dropped when the menu is destroyed.
void AddLines(QMenu& menu, std::initializer_list<MenuLine> lines)
{
    for (const MenuLine& line : lines) {
        if (!line.Title) {
            menu.addSeparator();
            continue;
        }
        QAction* item = AddItem(menu, QString::fromUtf8(line.Title), line.Key);
        item->setShortcutContext(line.Reach);
        QObject::connect(item, &QAction::triggered, &menu, line.Run);
    }
}

// One line of the Edit menu's table: a separator when it has no title. The item's action goes
// to the widget with the keyboard focus, enabled in the open menu while that widget can act on
// it. With TakeLine, the note editor takes the line holding the caret when nothing is
// selected, as the item's key does there.
struct ResponderLine
{
    const char* Title = nullptr;
    QKeySequence Key = {};
    const char* Action = nullptr;
    // The editor member to call instead of sending the action. It is null for lines that never
    // take the current line.
    void (UI::BlockCaretTextView::*TakeLine)() = nullptr;
};

// The target is looked up again each time the item fires, so it follows whichever widget holds the
// focus then. For example, Copy with the caret in the note editor and nothing selected calls
// CopyCurrentLine. With a selection, or in a line edit, the "copy" action is sent instead.
void AddResponderLines(QMenu& menu, std::initializer_list<ResponderLine> lines)
{
    for (const ResponderLine& line : lines) {
        if (!line.Title) {
            menu.addSeparator();
            continue;
        }
        QAction* item = AddItem(menu, QString::fromUtf8(line.Title), line.Key);
        QObject::connect(
            item, &QAction::triggered, &menu, [action = line.Action, takeLine = line.TakeLine] {
                // qobject_cast gives null when there is no target or the target is not the note
                // editor. Such items always fall through to SendAction.
                auto* editor =
                    qobject_cast<UI::BlockCaretTextView*>(Platform::ResponderChain::Target(action));
                if (takeLine && editor && !editor->textCursor().hasSelection())
                    (editor->*takeLine)();
                else
                    Platform::ResponderChain::SendAction(action);
            });
        // The item's enabled state comes from EditMenuValidation::IsValidNow for the same action
        // name that the trigger sends.
        Platform::MenuValidation::Add(
            menu, item, [action = line.Action] { return EditMenuValidation::IsValidNow(action); });
    }
}

// Leaves the chosen item, if any, the only one of items with a check mark.
void CheckOnly(const std::vector<QAction*>& items, QAction* chosen)
{
    // With a null chosen item, every item loses its check mark.
    for (QAction* item : items)
        item->setChecked(item == chosen);
}

} // namespace

// Each Add…Menu call appends with addMenu, so the order of these calls is the order of the bar:
// the application menu, Edit, Themes, Window, Help.
void AppDelegate::SetupMenu(std::function<void()> checkForUpdates)
{
    MainMenu = new QMenuBar;
    // The menus belong in the window's own title bar, also where the desktop offers a global
    // menu bar.
    MainMenu->setNativeMenuBar(false);
    // The title bar beneath decides the look: its standard face, a gradient or nothing.
    QPalette palette = MainMenu->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    MainMenu->setPalette(palette);

    AddApplicationMenu(std::move(checkForUpdates));
    AddEditMenu();
    AddThemesMenu();
    AddWindowAndHelpMenus();
}

void AppDelegate::AddApplicationMenu(std::function<void()> checkForUpdates)
{
    auto* application = new QMenu(QStringLiteral("Vellumory"), MainMenu);
    // Preferences, Hide, Hide Others and Quit use ApplicationShortcut, so their keys work from any
    // window of the application, not only the note window. About and Check for Updates have no
    // key.
    AddLines(
        *application,
        {
            {"About Vellumory", {}, Qt::WindowShortcut, [this] { ShowAboutPanel(); }},
            {"Check for Updates…",
             {},
             Qt::WindowShortcut,
             [checkForUpdates = std::move(checkForUpdates)] {
                 // When no update function was given, this item does nothing.
                 if (checkForUpdates)
                     checkForUpdates();
             }},
            {},
            {"Preferences…", QKeySequence(Qt::CTRL | Qt::Key_Comma), Qt::ApplicationShortcut,
             [this] { ShowPreferences(); }},
            {},
            {"Hide Vellumory", QKeySequence(Qt::CTRL | Qt::Key_H), Qt::ApplicationShortcut,
             [] { Platform::Application::Instance().Hide(); }},
            // Alt stands in for the other modifier, as in the global shortcut.
            {"Hide Others", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H), Qt::ApplicationShortcut,
             [] { Platform::Workspace::Instance().MinimizeOtherApplications(); }},
            {},
            {"Quit Vellumory", QKeySequence(Qt::CTRL | Qt::Key_Q), Qt::ApplicationShortcut,
             [] { Platform::Application::Instance().Terminate(); }},
        });
    MainMenu->addMenu(application);
}

void AppDelegate::AddEditMenu()
{
    auto* edit = new QMenu(QStringLiteral("Edit"), MainMenu);
    Platform::ResponderChain::FollowFocus();
    AddResponderLines(*edit, {
                                 {"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), "undo"},
                                 {"Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo"},
                                 {},
                                 {"Cut", QKeySequence(Qt::CTRL | Qt::Key_X), "cut",
                                  &UI::BlockCaretTextView::CutCurrentLine},
                                 {"Copy", QKeySequence(Qt::CTRL | Qt::Key_C), "copy",
                                  &UI::BlockCaretTextView::CopyCurrentLine},
                                 {"Paste", QKeySequence(Qt::CTRL | Qt::Key_V), "paste"},
                                 {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll"},
                                 {},
                             });
    // Each tag is a FindBar action code. It is passed to PerformTextFinderAction and also stored
    // as the item's data.
    const struct
    {
        const char* title;
        QKeySequence key;
        int tag;
    } findItems[] = {
        {"Find...", QKeySequence(Qt::CTRL | Qt::Key_F), UI::FindBar::ShowFindInterface},
        {"Find Next", QKeySequence(Qt::CTRL | Qt::Key_G), UI::FindBar::NextMatch},
        {"Find Previous", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
         UI::FindBar::PreviousMatch},
        {"Find and Replace...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F),
         UI::FindBar::ShowReplaceInterface},
    };
    for (const auto& find : findItems) {
        QAction* item = AddItem(*edit, QString::fromUtf8(find.title), find.key);
        item->setData(find.tag);
        // Before the note window has built its find bar, these items do nothing.
        QObject::connect(item, &QAction::triggered, edit, [this, tag = find.tag] {
            if (FindBar)
                FindBar->PerformTextFinderAction(tag);
        });
        // Stepping through matches needs something searched for.
        const bool steps =
            find.tag == UI::FindBar::NextMatch || find.tag == UI::FindBar::PreviousMatch;
        // Once the find bar exists but its field is empty, Find... and Find and Replace... stay
        // enabled while Find Next and Find Previous are disabled. With no find bar, all four items
        // are disabled.
        Platform::MenuValidation::Add(*edit, item, [this, steps] {
            return FindBar && (!steps || !FindBar->FindField()->text().isEmpty());
        });
    }
    MainMenu->addMenu(edit);
}

// TitleBarItems holds preset i at slot i and Custom… in the last slot, whatever the menu's visual
// order. With five presets there are six slots, and the submenu reads: presets 0 and 1, Custom…, a
// separator, then presets 2 to 4.
void AppDelegate::AddThemesMenu()
{
    ThemesMenu = new QMenu(QStringLiteral("Themes"), MainMenu);
    const QString savedThemeName = Settings::ThemeName();

    Platform::CheckMarkMenuStyle::Install(*ThemesMenu);

    TitleBarMenu = new QMenu(QStringLiteral("Title Bar Style"), ThemesMenu);
    Platform::CheckMarkMenuStyle::Install(*TitleBarMenu);
    const QString savedTitleBarName = Settings::TitleBarGradientName();
    const auto presets = Sys::TitleBarGradientService::Presets();
    TitleBarItems.assign(presets.size() + 1, nullptr);
    TitleBarMenu->addAction(MakePresetItem(0, savedTitleBarName));
    TitleBarMenu->addAction(MakePresetItem(1, savedTitleBarName));
    QAction* custom = AddItem(*TitleBarMenu, QStringLiteral("Custom…"));
    custom->setCheckable(true);
    // Custom… starts checked only when the saved title-bar name is "Custom".
    custom->setChecked(savedTitleBarName == QLatin1String("Custom"));
    QObject::connect(custom, &QAction::triggered, TitleBarMenu, [this, custom](bool checked) {
        // The menu flips a check mark when its item is chosen; this choice changes none.
        custom->setChecked(!checked);
        // Custom… gets its check mark only through CustomTitleBarApplied, once the gradient panel
        // calls OnApplied.
        CustomTitleBarChosen();
    });
    TitleBarItems.back() = custom;
    TitleBarMenu->addSeparator();
    // Presets from index 2 onward sit below the separator.
    for (std::size_t i = 2; i < presets.size(); ++i)
        TitleBarMenu->addAction(MakePresetItem(i, savedTitleBarName));

    ThemesMenu->addMenu(TitleBarMenu);
    AddLines(*ThemesMenu,
             {
                 {"Customize Theme…", {}, Qt::WindowShortcut, [this] { ShowAppearancePanel(); }},
                 {"Customize Font…", {}, Qt::WindowShortcut, [this] { ShowFontPanel(); }},
                 {},
             });

    const auto themes = Sys::ThemeService::Themes();
    // When the saved theme name matches no theme, no theme item starts checked.
    ThemeItems.assign(themes.size(), nullptr);
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const Sys::Theme& theme = themes[i];
        QAction* item = AddItem(*ThemesMenu, theme.Name);
        item->setCheckable(true);
        item->setChecked(theme.Name == savedThemeName);
        QObject::connect(item, &QAction::triggered, ThemesMenu,
                         [this, item, &theme] { ThemeChosen(item, theme); });
        ThemeItems[i] = item;
    }
    MainMenu->addMenu(ThemesMenu);
}

void AppDelegate::AddWindowAndHelpMenus()
{
    auto* window = new QMenu(QStringLiteral("Window"), MainMenu);
    AddLines(*window, {
                          {"Minimize", QKeySequence(Qt::CTRL | Qt::Key_M), Qt::ApplicationShortcut,
                           [] {
                               // Minimize acts on whichever window is active. When none is active,
                               // it does nothing.
                               if (QWidget* active = QApplication::activeWindow())
                                   active->showMinimized();
                           }},
                      });
    MainMenu->addMenu(window);

    auto* help = new QMenu(QStringLiteral("Help"), MainMenu);
    AddLines(*help,
             {
                 {"Visit Product Website",
                  {},
                  Qt::WindowShortcut,
                  [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(ProductWebsite))); }},
                 {"Show Note in File Manager",
                  {},
                  Qt::WindowShortcut,
                  [] {
                      Platform::FileViewer().ActivateSelecting(
                          Core::Storage::SaveNoteService::FilePath());
                  }},
             });
    MainMenu->addMenu(help);
    // Both installs run after Help, the last menu, has been added, so MenuBarKeys is given the
    // complete bar.
    Platform::WindowsMenu::Install(*window);
    Platform::MenuBarKeys::Install(*MainMenu);
}

// The item is parented to TitleBarMenu but not added to it, so the caller picks its position. The
// slot it fills is the preset's own index, which must already exist in TitleBarItems.
QAction* AppDelegate::MakePresetItem(std::size_t index, const QString& savedTitleBarName)
{
    const Sys::TitleBarGradientPreset& preset = Sys::TitleBarGradientService::Presets()[index];
    auto* item = new QAction(preset.Name, TitleBarMenu);
    item->setCheckable(true);
    item->setChecked(preset.Name == savedTitleBarName);
    QObject::connect(item, &QAction::triggered, TitleBarMenu,
                     [this, item, &preset] { PresetChosen(item, preset); });
    TitleBarItems[index] = item;
    return item;
}

// The delegate is marked Committed, then the chosen item becomes the only checked theme. The
// picked theme is saved with its colour overrides cleared and the window opacity back at 1.0.
void AppDelegate::ThemeChosen(QAction* sender, const Sys::Theme& theme)
{
    if (ThemesDelegate)
        ThemesDelegate->Committed = true;
    CheckOnly(ThemeItems, sender);
    Settings::SetThemeName(theme.Name);
    Settings::ClearColorOverrides();
    Settings::SetWindowOpacity(1.0f);
    // Before the editor and window exist, the choice is only saved and nothing is applied.
    if (TextView && ScrollView && Window)
        Sys::ThemeService::ApplyLook(Sys::ThemeService::SavedLook(), *TextView, *ScrollView,
                                     *Window);
}

// The check mark and the saved name move to the preset. The gradient is applied only once the
// gradient view exists, and Window is passed even when it is still null.
void AppDelegate::PresetChosen(QAction* sender, const Sys::TitleBarGradientPreset& preset)
{
    if (TitleBarDelegate)
        TitleBarDelegate->Committed = true;
    CheckOnly(TitleBarItems, sender);
    Settings::SetTitleBarGradientName(preset.Name);
    if (GradientView)
        Sys::TitleBarGradientService::Apply(&preset, *GradientView, Window);
}

// The panel is built on the first choice that finds both the gradient view and the window, and is
// reused after that. Before both exist, only the delegate is marked Committed.
void AppDelegate::CustomTitleBarChosen()
{
    if (TitleBarDelegate)
        TitleBarDelegate->Committed = true;
    if (!GradientView || !Window)
        return;
    if (!GradientPanel) {
        GradientPanel =
            std::make_unique<UI::TitleBarGradientPanelController>(*GradientView, *Window);
        GradientPanel->OnApplied = [this] { CustomTitleBarApplied(); };
    }
    GradientPanel->ShowWithCurrentColors();
}

void AppDelegate::CustomTitleBarApplied()
{
    CheckOnly(TitleBarItems, TitleBarItems.back());
}

void AppDelegate::ShowAboutPanel()
{
    if (!aboutPanel_)
        aboutPanel_ = std::make_unique<Platform::AboutPanel>();
    aboutPanel_->OrderFront({QStringLiteral("Vellumory"), QString()});
}

// Qt::UniqueConnection keeps repeated openings from connecting FontChanged to the editor more than
// once. After three openings, a font change still reaches ChangeFont once. The panel opens on the
// editor's font, or on the application font before the editor exists.
void AppDelegate::ShowFontPanel()
{
    if (!fontPanel_)
        fontPanel_ = std::make_unique<Platform::FontPanel>();
    if (TextView)
        QObject::connect(fontPanel_.get(), &Platform::FontPanel::FontChanged, TextView,
                         &UI::BlockCaretTextView::ChangeFont, Qt::UniqueConnection);
    fontPanel_->OrderFront(TextView ? TextView->font() : QApplication::font());
}

// The controller is built once and given GlobalHotkeyService::Reregister as the function it calls.
void AppDelegate::ShowPreferences()
{
    if (!PreferencesController)
        PreferencesController =
            std::make_unique<UI::PreferencesWindowController>(&GlobalHotkeyService::Reregister);
    PreferencesController->ShowAndFocus();
}

// Nothing is shown until the editor, the scroll view and the window all exist.
void AppDelegate::ShowAppearancePanel()
{
    if (!TextView || !ScrollView || !Window)
        return;
    if (!AppearancePanel)
        AppearancePanel =
            std::make_unique<UI::AppearancePanelController>(*TextView, *ScrollView, *Window);
    AppearancePanel->ShowAndFocus();
}

// The delegate gets the editor, scroll view, window and theme table, plus a pointer to ThemeItems
// itself, so it sees the same items the menu holds. ThemesMenu must already exist, since it is
// dereferenced here.
void AppDelegate::CreateThemesMenuDelegate()
{
    ThemesDelegate = std::make_unique<ThemesMenuDelegate>();
    ThemesDelegate->TextView = TextView;
    ThemesDelegate->ScrollView = ScrollView;
    ThemesDelegate->NoteWindow = Window;
    ThemesDelegate->Themes = Sys::ThemeService::Themes();
    ThemesDelegate->ThemeItems = &ThemeItems;
    Platform::MenuDelegate::Attach(*ThemesMenu, *ThemesDelegate);
}

// Like the themes delegate, this one points at TitleBarItems itself. TitleBarMenu must already
// exist.
void AppDelegate::CreateTitleBarMenuDelegate()
{
    TitleBarDelegate = std::make_unique<TitleBarMenuDelegate>();
    TitleBarDelegate->GradientView = GradientView;
    TitleBarDelegate->NoteWindow = Window;
    TitleBarDelegate->Presets = Sys::TitleBarGradientService::Presets();
    TitleBarDelegate->PresetItems = &TitleBarItems;
    Platform::MenuDelegate::Attach(*TitleBarMenu, *TitleBarDelegate);
}

} // namespace Vellumory::Desktop
