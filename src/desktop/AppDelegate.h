#pragma once

#include "platform/Application.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAbstractScrollArea;
class QAction;
class QMenu;
class QMenuBar;

namespace Vellumory::Platform {
class AboutPanel;
class AppearanceObserver;
class Autoresizer;
class FontPanel;
class TitledWindow;
} // namespace Vellumory::Platform

namespace Vellumory::Desktop {

namespace Sys {
struct Theme;
struct TitleBarGradientPreset;
class UpdateService;
} // namespace Sys

namespace UI {
class AppearancePanelController;
class BlockCaretTextView;
class FindBar;
class PreferencesWindowController;
class TitleBarGradientPanelController;
class TitleBarGradientView;
class TitleBarReminderController;
} // namespace UI

class NotificationDelegate;
class ThemesMenuDelegate;
class TitleBarMenuDelegate;

// The application's delegate: builds the note window, its editor and the look at launch, wires
// every edit to the note store, and saves the note, caret and scroll offset at quit. It owns
// everything it builds for the life of the process. It is a QObject so that the work it posts
// goes with it.
class AppDelegate : public QObject, public Platform::ApplicationDelegate
{
public:
    AppDelegate();
    ~AppDelegate() override;

    // The launch: what BuildNoteWindow builds, then the note's caret and scroll offset, the
    // saving of every edit, the reminder bell, the update checks, the shown window, the global
    // shortcut and the notification delegate.
    void DidFinishLaunching() override;
    void ApplicationShouldTerminate() override;
    bool ApplicationShouldTerminateAfterLastWindowClosed() override;
    bool ApplicationShouldHandleReopen(bool hasVisibleWindows) override;
    void WillBecomeActive() override;
    void DidBecomeActive() override;

    // The part of the launch that builds what the user sees, in the launch's order: the menu bar
    // (its "Check for Updates…" runs checkForUpdates), the note window with its editor and find
    // bar, then, once loadNote has filled the editor, the saved look, the gradient strip and the
    // look menus' live-preview delegates. The window stays hidden and no edit is saved yet.
    void BuildNoteWindow(std::function<void()> checkForUpdates,
                         const std::function<void()>& loadNote);

    // Each only posts its work to the main thread: the caret first, then the scroll offset.
    void RestoreCaretPosition();
    void RestoreScrollPosition();

    // The part of the window's content below the title-bar strip (bottom-left origin).
    QRectF ContentAreaFrame() const;
    void ApplySavedGradient();

    // What a placed banner calls back: its new height, and its dismissal.
    struct BannerCallbacks
    {
        std::function<void(float)> HeightChanged;
        std::function<void()> Dismissed;
    };
    // Puts a new-version banner along the bottom of the content area, the scroll view above
    // it, and answers the callbacks that keep the two laid out.
    BannerCallbacks PlaceNewVersionBanner(QWidget* banner);
    // Shows a banner for every newer version the update check finds: the check's handler only
    // posts the placement to the main thread.
    void SetupNewVersionBanner();

    // Builds the menu bar, which the window takes once it exists, and fills the look menus and
    // their item arrays. "Check for Updates…" runs checkForUpdates.
    void SetupMenu(std::function<void()> checkForUpdates);
    // The Title Bar Style item of the preset at index, checked when the preset has the saved
    // name; stored at that index of TitleBarItems.
    QAction* MakePresetItem(std::size_t index, const QString& savedTitleBarName);

    // Show the preferences window and the "Customize Theme" panel.
    void ShowPreferences();
    void ShowAppearancePanel();

    Platform::TitledWindow* Window = nullptr;
    UI::BlockCaretTextView* TextView = nullptr;
    QAbstractScrollArea* ScrollView = nullptr;
    UI::TitleBarGradientView* GradientView = nullptr;
    std::unique_ptr<UI::TitleBarReminderController> ReminderController;
    float TitleBarHeight = 0;
    bool IsFirstRun = false;

    // The menu bar; the window owns it once it has one.
    QPointer<QMenuBar> MainMenu;
    QMenu* ThemesMenu = nullptr;
    // Item i for theme i of the theme table.
    std::vector<QAction*> ThemeItems;
    std::unique_ptr<ThemesMenuDelegate> ThemesDelegate;
    QMenu* TitleBarMenu = nullptr;
    // Item i for preset i of the preset table, then "Custom…".
    std::vector<QAction*> TitleBarItems;
    std::unique_ptr<TitleBarMenuDelegate> TitleBarDelegate;
    UI::FindBar* FindBar = nullptr;
    // The "Customize Theme" and "Custom Title Bar Gradient" windows, made on first use.
    std::unique_ptr<UI::AppearancePanelController> AppearancePanel;
    std::unique_ptr<UI::TitleBarGradientPanelController> GradientPanel;
    // The "Preferences" window, made on first use and kept.
    std::unique_ptr<UI::PreferencesWindowController> PreferencesController;
    // Made by the constructor; checks nothing until launch starts it.
    std::unique_ptr<Sys::UpdateService> Updater;

private:
    // A window hidden by the global shortcut comes back on reopen and on activation.
    void ShowWindowIfHidden();
    void CreateWindow();
    void CreateEditor();
    // Notes whether the note file is missing, then puts the note in the editor (the welcome
    // text when it is).
    void LoadNote();
    void ApplySavedTheme();
    // The saved theme again when it follows the system's colours, which have just changed.
    void SystemColorsChanged();
    void CreateGradientView();
    // The live-preview delegates of the Themes and Title Bar Style menus, made once the window,
    // the editor and (for the second) the gradient view exist.
    void CreateThemesMenuDelegate();
    void CreateTitleBarMenuDelegate();
    void ObserveTextChanges();
    // Shows the note file's text in place of the editor's when another program changed the file
    // while no edit waited to be saved; the caret stays as near as it can.
    void ShowNoteChangedElsewhere();

    // The menus of the menu bar, in its order, each from a table of its items.
    void AddApplicationMenu(std::function<void()> checkForUpdates);
    void AddEditMenu();
    // Themes, with its Title Bar Style submenu; fills the look menus' item arrays.
    void AddThemesMenu();
    void AddWindowAndHelpMenus();

    void ThemeChosen(QAction* sender, const Sys::Theme& theme);
    void PresetChosen(QAction* sender, const Sys::TitleBarGradientPreset& preset);
    void CustomTitleBarChosen();
    // "Custom…" becomes the only checked title-bar style.
    void CustomTitleBarApplied();
    void ShowAboutPanel();
    void ShowFontPanel();

    Platform::Autoresizer* layout_ = nullptr;
    std::unique_ptr<Platform::AboutPanel> aboutPanel_;
    std::unique_ptr<Platform::FontPanel> fontPanel_;
    std::unique_ptr<Platform::AppearanceObserver> appearanceObserver_;
    // The notification centre's delegate, which the centre does not own.
    std::unique_ptr<NotificationDelegate> notificationDelegate_;
    // Set while the editor takes a text from the note file, which needs no save.
    bool showingNoteFile_ = false;
};

} // namespace Vellumory::Desktop
