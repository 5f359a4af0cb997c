#include "desktop/AppDelegate.h"

#include "core/storage/NoteFileWatcher.h"
#include "core/storage/SaveNoteService.h"
#include "desktop/GlobalHotkeyService.h"
#include "desktop/NotificationDelegate.h"
#include "desktop/QuitNoteSaver.h"
#include "desktop/SaveFailureIndicator.h"
#include "desktop/ShellLayout.h"
#include "desktop/ThemesMenuDelegate.h"
#include "desktop/TitleBarMenuDelegate.h"
#include "desktop/sys/NearestCaret.h"
#include "desktop/sys/NotificationService.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/ThemeService.h"
#include "desktop/sys/TitleBarGradientService.h"
#include "desktop/sys/UpdateService.h"
#include "desktop/ui/AppearancePanelController.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "desktop/ui/DocumentTextReader.h"
#include "desktop/ui/FindBar.h"
#include "desktop/ui/NewVersionBannerView.h"
#include "desktop/ui/PreferencesWindowController.h"
#include "desktop/ui/TitleBarGradientPanelController.h"
#include "desktop/ui/TitleBarGradientView.h"
#include "desktop/ui/TitleBarReminderController.h"
#include "platform/AboutPanel.h"
#include "platform/AfterFirstPaint.h"
#include "platform/AppearanceObserver.h"
#include "platform/Autoresizer.h"
#include "platform/FontPanel.h"
#include "platform/Frame.h"
#include "platform/MainThread.h"
#include "platform/ThinScroller.h"
#include "platform/TitledWindow.h"
#include "platform/UserNotifications.h"
#include "platform/Workspace.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <memory>
#include <utility>

namespace Vellumory::Desktop {

using Core::Storage::SaveNoteService;
using Platform::Autoresizer;
using Sys::Settings;

namespace {

// The update check starts once the text is drawn, or this long after the launch when the window
// is not drawn by then.
constexpr std::chrono::milliseconds UpdateCheckLatestDelay{1000};

} // namespace

AppDelegate::AppDelegate() : Updater(std::make_unique<Sys::UpdateService>()) {}

AppDelegate::~AppDelegate()
{
    // Cancels the update checks first, so none posts work for a window that is going away.
    Updater.reset();
    Platform::UserNotifications* center = Platform::UserNotifications::Current();
    if (center && center->Delegate() == notificationDelegate_.get())
        center->SetDelegate(nullptr);
    // The panels work on the window and its views: they go first.
    AppearancePanel.reset();
    GradientPanel.reset();
    delete Window;
    delete MainMenu;
}

void AppDelegate::DidFinishLaunching()
{
    GlobalHotkeyService::SetPreviousApp(Platform::Workspace::Instance().FrontmostApplication());
    Platform::Application::Instance().Activate();
    BuildNoteWindow([this] { Updater->CheckNow(); }, [this] { LoadNote(); });

    RestoreCaretPosition();
    RestoreScrollPosition();
    // Owned by the window.
    new SaveFailureIndicator(*Window);
    ObserveTextChanges();
    new Core::Storage::NoteFileWatcher(
        SaveNoteService::FilePath(), [this] { ShowNoteChangedElsewhere(); }, Window);

    // The gradient strip lies above the editor.
    GradientView->raise();

    ReminderController = std::make_unique<UI::TitleBarReminderController>();
    ReminderController->NoteTextProvider = [this] { return TextView->Text(); };
    ReminderController->AttachToWindow(Window);
    SetupNewVersionBanner();
    // The check loads the network and TLS libraries: it waits for the text to be drawn, so that
    // it does not compete with the window's own start.
    Platform::AfterFirstPaint::Run(*TextView->viewport(), UpdateCheckLatestDelay, [this] {
        if (Updater)
            Updater->Start();
    });

    Window->show();
    Window->raise();
    Window->activateWindow();
    TextView->setFocus();

    GlobalHotkeyService::SetWindow(Window);
    GlobalHotkeyService::Register();

    notificationDelegate_ = std::make_unique<NotificationDelegate>();
    if (Platform::UserNotifications* center = Platform::UserNotifications::Current())
        center->SetDelegate(notificationDelegate_.get());
    Sys::NotificationService::RequestPermission();
}

void AppDelegate::BuildNoteWindow(std::function<void()> checkForUpdates,
                                  const std::function<void()>& loadNote)
{
    SetupMenu(std::move(checkForUpdates));
    CreateWindow();
    CreateEditor();

    loadNote();
    // A change of the text's width lays every line of the note out anew (and gives each a layout
    // object, which costs a large note megabytes). The editor got its width with the scroll bar
    // shown; a note longer than the window keeps it, and only a short one, cheap to lay out
    // again, gives its place back.
    ScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    Sys::ThemeService::ApplyLineSpacing(*TextView, Settings::LineSpacing());
    ApplySavedTheme();
    appearanceObserver_ =
        std::make_unique<Platform::AppearanceObserver>([this] { SystemColorsChanged(); });
    TextView->HighlightCurrentLine = Settings::HighlightCurrentLine();
    CreateThemesMenuDelegate();

    CreateGradientView();
    ApplySavedGradient();
    CreateTitleBarMenuDelegate();
}

void AppDelegate::CreateWindow()
{
    std::optional<QSizeF> screenSize;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        screenSize = QSizeF(screen->geometry().size());
    const QRectF content = ShellLayout::InitialContentRect(screenSize);

    Window = new Platform::TitledWindow;
    Window->SetMenuBar(MainMenu);
    // A new window's content area lies below its title bar: the frame is the content rectangle
    // with the title bar on top.
    const int titleBar = Window->TitleBarHeight();
    const double screenHeight = screenSize ? screenSize->height() : 800;
    Window->setGeometry(
        Platform::Frame::ToTopLeft(content.adjusted(0, 0, 0, titleBar), screenHeight).toRect());
    Window->SetFrameAutosaveName(QStringLiteral("MainWindow"));
    Window->setWindowTitle(QStringLiteral("Vellumory"));

    TitleBarHeight = float(Window->TitleBarHeight());
    Window->SetTitleBarAppearsTransparent(true);
    layout_ = new Autoresizer(Window->ContentView());
}

void AppDelegate::CreateEditor()
{
    const QSizeF bounds = Window->ContentView()->size();
    TextView = new UI::BlockCaretTextView(Window->ContentView());
    ScrollView = TextView;
    layout_->SetFrame(ScrollView,
                      QRectF(0, 0, bounds.width(), bounds.height() - double(TitleBarHeight)));
    layout_->SetMask(ScrollView, Autoresizer::WidthSizable | Autoresizer::HeightSizable);
    // Shown, in the thin form every theme gives it, until the note is loaded, so that a long
    // note does not change the text's width.
    ScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Platform::ThinScroller::Apply(*ScrollView->verticalScrollBar(),
                                  ScrollView->palette().color(QPalette::Text));
    ScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollView->setFrameShape(QFrame::NoFrame);

    TextView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextView->setFont(Settings::Font());
    TextView->setUndoRedoEnabled(true);
    FindBar = new UI::FindBar(*TextView);
    // Qt tells a hidden widget of its size only when it is shown, and until then the editor lays
    // text out at its first, tiny width: a long line would be broken into thousands of lines
    // before the window shows. Told its real size now, the editor lays the note out once, at the
    // window's width. The viewport takes its place inside the frame it was just given only on a
    // posted layout request, which is handled first, so that the size told is the final one.
    QEvent layoutRequest(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(TextView, &layoutRequest);
    for (QWidget* widget : {static_cast<QWidget*>(TextView), TextView->viewport()}) {
        if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
            widget->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent resize(widget->size(), QSize());
            QCoreApplication::sendEvent(widget, &resize);
        }
    }
}

void AppDelegate::LoadNote()
{
    IsFirstRun = !SaveNoteService::NoteFileExists();
    TextView->setPlainText(SaveNoteService::Load());
}

namespace {

// The saved theme, or the first one when no theme has the saved name.
const Sys::Theme& SavedTheme()
{
    return Sys::ThemeService::FindOrDefault(Settings::ThemeName());
}

} // namespace

void AppDelegate::ApplySavedTheme()
{
    Sys::ThemeService::ApplyLook(Sys::ThemeService::SavedLook(), *TextView, *ScrollView, *Window);
}

void AppDelegate::SystemColorsChanged()
{
    const Sys::Theme& theme = SavedTheme();
    if (!theme.Background.HasRgb() || !theme.Text.HasRgb())
        ApplySavedTheme();
}

void AppDelegate::CreateGradientView()
{
    const QSizeF bounds = Window->ContentView()->size();
    GradientView = new UI::TitleBarGradientView(Window->ContentView());
    layout_->SetFrame(GradientView, QRectF(0, bounds.height() - double(TitleBarHeight),
                                           bounds.width(), double(TitleBarHeight)));
    layout_->SetMask(GradientView, Autoresizer::WidthSizable | Autoresizer::MinYMargin);
}

void AppDelegate::ObserveTextChanges()
{
    // The text is taken once the typing pauses, not at every key, and in pieces: copying a
    // large note at once would hold up the key that comes meanwhile. The reader is shared, as
    // it follows the document's edits and a piece reader is copied.
    QObject::connect(TextView, &QPlainTextEdit::textChanged, TextView, [this, view = TextView] {
        if (showingNoteFile_)
            return;
        SaveNoteService::SaveDebounced(view, [view] {
            auto reader = std::make_shared<UI::DocumentTextReader>(*view->document());
            return [reader] { return (*reader)(); };
        });
    });
}

void AppDelegate::ShowNoteChangedElsewhere()
{
    std::optional<QString> text = SaveNoteService::ReloadChangedNote();
    if (!text)
        return;
    const qsizetype caret =
        Sys::NearestCaret::After(TextView->Text(), *text, TextView->SelectedRange().Location);
    const float scroll = TextView->ScrollOffset();
    showingNoteFile_ = true;
    TextView->setPlainText(*text);
    showingNoteFile_ = false;
    TextView->SetSelectedRange({caret, 0});
    TextView->SetScrollOffset(scroll);
}

void AppDelegate::RestoreCaretPosition()
{
    Platform::PostToMainThread(this, [this] {
        const qsizetype length = TextView->document()->characterCount() - 1;
        const qint32 position =
            ShellLayout::CaretRestorePosition(length, IsFirstRun, Settings::CaretPosition());
        TextView->SetSelectedRange({position, 0});
        TextView->ScrollRangeToVisible({position, 0});
    });
}

void AppDelegate::RestoreScrollPosition()
{
    Platform::PostToMainThread(this,
                               [this] { TextView->SetScrollOffset(Settings::ScrollPosition()); });
}

void AppDelegate::ApplicationShouldTerminate()
{
    // Once the debounced save has written the latest change, there is nothing left to write.
    if (!SaveNoteService::LatestChangeSaved() &&
        !QuitNoteSaver::Save(TextView ? TextView->Text() : QString(), Window))
        Platform::Application::Instance().SetExitStatus(1);
    if (!TextView)
        return;
    Settings::SetCaretPosition(qint32(TextView->SelectedRange().Location));
    Settings::SetScrollPosition(TextView->ScrollOffset());
}

bool AppDelegate::ApplicationShouldTerminateAfterLastWindowClosed()
{
    return !GlobalHotkeyService::IsHidden();
}

bool AppDelegate::ApplicationShouldHandleReopen(bool)
{
    ShowWindowIfHidden();
    return true;
}

void AppDelegate::WillBecomeActive()
{
    ShowWindowIfHidden();
}

void AppDelegate::DidBecomeActive()
{
    ShowWindowIfHidden();
}

void AppDelegate::ShowWindowIfHidden()
{
    if (GlobalHotkeyService::IsHidden())
        GlobalHotkeyService::ShowWindow();
}

QRectF AppDelegate::ContentAreaFrame() const
{
    return ShellLayout::ContentAreaFrame(Window->ContentView()->size(), TitleBarHeight);
}

void AppDelegate::ApplySavedGradient()
{
    if (GradientView)
        Sys::TitleBarGradientService::ApplyNamed(Settings::TitleBarGradientName(), *GradientView,
                                                 Window);
}

AppDelegate::BannerCallbacks AppDelegate::PlaceNewVersionBanner(QWidget* banner)
{
    const QRectF area = ContentAreaFrame();
    const auto frames = ShellLayout::BannerLayout(area, ShellLayout::kBannerHeight);
    banner->setParent(Window->ContentView());
    layout_->SetFrame(banner, frames.banner);
    layout_->SetFrame(ScrollView, frames.scrollView);
    layout_->SetMask(banner, Autoresizer::WidthSizable);
    banner->show();
    banner->raise();

    QPointer<QWidget> placed(banner);
    return {
        [this, placed](float height) {
            if (!placed)
                return;
            const auto resized = ShellLayout::BannerLayout(ContentAreaFrame(), double(height));
            layout_->SetFrame(placed, resized.banner);
            layout_->SetFrame(ScrollView, resized.scrollView);
        },
        [this, placed] {
            if (placed) {
                layout_->Remove(placed);
                placed->hide();
                placed->setParent(nullptr);
                placed->deleteLater();
            }
            layout_->SetFrame(ScrollView, ContentAreaFrame());
        },
    };
}

void AppDelegate::SetupNewVersionBanner()
{
    Updater->NewVersionAvailable.Add([this] {
        Platform::PostToMainThread(this, [this] {
            auto* banner = new UI::NewVersionBannerView(
                QRectF(0, 0, ContentAreaFrame().width(), ShellLayout::kBannerHeight));
            BannerCallbacks callbacks = PlaceNewVersionBanner(banner);
            banner->HeightChanged = std::move(callbacks.HeightChanged);
            banner->Dismissed = std::move(callbacks.Dismissed);
        });
    });
}

} // namespace Vellumory::Desktop
