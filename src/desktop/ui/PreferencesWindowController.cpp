#include "desktop/ui/PreferencesWindowController.h"

#include "desktop/GlobalHotkeyService.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/SystemFontLookup.h"
#include "desktop/ui/HotkeyRecorderButton.h"
#include "platform/Autoresizer.h"
#include "platform/MacKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace Vellumory::Desktop::UI {

using Platform::EventMonitor;
using Sys::Settings;
using Sys::SystemFontLookup;

namespace {

constexpr QSize kContentSize(340, 142);

} // namespace

std::unique_ptr<QWidget> PreferencesWindowController::CreateWindow()
{
    // A title bar with a close button only: no minimise, no resizing.
    auto window =
        std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QStringLiteral("Preferences"));
    window->setFixedSize(kContentSize);
    return window;
}

PreferencesWindowController::PreferencesWindowController() : window_(CreateWindow())
{
    // The frames below have their origin at the bottom left of the window's content.
    auto* frames = new Platform::Autoresizer(window_.get());

    auto* label = new QLabel(QStringLiteral("Global shortcut"), window_.get());
    label->setFont(SystemFontLookup::SmallSystemFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    frames->SetFrame(label, QRectF(20, 94, 120, 17));

    Recorder = new HotkeyRecorderButton(window_.get());
    frames->SetFrame(Recorder, QRectF(148, 90, 160, 24));

    auto* reset =
        new QPushButton(QStringLiteral("Reset keyboard shortcut to default"), window_.get());
    reset->setObjectName(QStringLiteral("ResetLink"));
    reset->setFlat(true);
    reset->setCursor(Qt::PointingHandCursor);
    QFont linkFont = SystemFontLookup::SmallSystemFont();
    linkFont.setUnderline(true);
    reset->setFont(linkFont);
    QPalette linkPalette = reset->palette();
    linkPalette.setColor(QPalette::ButtonText, linkPalette.color(QPalette::Link));
    reset->setPalette(linkPalette);
    // The whole link stays legible where its text is wider than planned: it grows to the right,
    // up to the window's edge.
    const double resetWidth =
        std::clamp(double(reset->sizeHint().width()), 160.0, double(kContentSize.width()) - 148);
    frames->SetFrame(reset, QRectF(148, 60, resetWidth, 20));

    auto* notify = new QCheckBox(QStringLiteral("Notify on new releases"), window_.get());
    notify->setFont(SystemFontLookup::SmallSystemFont());
    notify->setChecked(!Settings::NoUpdateReminders());
    frames->SetFrame(notify, QRectF(148, 32, 200, 20));

    ShowHotkey(Settings::Hotkey());
    Recorder->OnHotkeyChanged = [this](quint32 keyCode, quint32 modifiers, const QString& label) {
        HotkeyRecorded(keyCode, modifiers, label);
    };
    connect(reset, &QPushButton::clicked, this, [this] { ResetHotkey(); });
    connect(notify, &QCheckBox::clicked, this,
            [](bool checked) { Settings::SetNoUpdateReminders(!checked); });
    window_->installEventFilter(this);
}

PreferencesWindowController::~PreferencesWindowController()
{
    RemoveEscapeMonitor();
}

void PreferencesWindowController::HotkeyRecorded(quint32 keyCode, quint32 modifiers,
                                                 const QString& label)
{
    Settings::SetHotkey({keyCode, modifiers, label});
    GlobalHotkeyService::Reregister(keyCode, modifiers);
}

void PreferencesWindowController::ResetHotkey()
{
    const Sys::HotkeyTriple& hotkey = Settings::Defaults;
    Settings::SetHotkey(hotkey);
    GlobalHotkeyService::Reregister(hotkey.KeyCode, hotkey.Modifiers);
    ShowHotkey(hotkey);
}

void PreferencesWindowController::ShowHotkey(const Sys::HotkeyTriple& hotkey)
{
    Recorder->CurrentTitle = HotkeyRecorderButton::FormatShortcut(hotkey.Modifiers, hotkey.Label);
    Recorder->setText(Recorder->CurrentTitle);
}

void PreferencesWindowController::ShowAndFocus()
{
    if (!hasCentered_) {
        const QWidget* active = QApplication::activeWindow();
        const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
        if (screen)
            window_->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                     window_->size(), screen->availableGeometry()));
        hasCentered_ = true;
    }
    // The window manager may still offer to minimise it.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (!escapeMonitor_)
        escapeMonitor_ =
            EventMonitor::Add(EventMonitor::KeyDown, [this](QEvent& event, QWidget* window) {
                return CloseOnEscape(event, window);
            });
}

bool PreferencesWindowController::CloseOnEscape(QEvent& event, QWidget* window)
{
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (Platform::MacKeyEventOf(key).KeyCode != Platform::MacEscapeKeyCode ||
        window != window_.get() || Recorder->IsRecording())
        return true;
    window_->close();
    return false;
}

bool PreferencesWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_.get() && event->type() == QEvent::Close)
        RemoveEscapeMonitor();
    return QObject::eventFilter(watched, event);
}

void PreferencesWindowController::RemoveEscapeMonitor()
{
    if (escapeMonitor_)
        EventMonitor::Remove(*escapeMonitor_);
    escapeMonitor_.reset();
}

} // namespace Vellumory::Desktop::UI
