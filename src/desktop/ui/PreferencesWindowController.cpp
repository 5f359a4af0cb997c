/*
 * Builds the Preferences panel's controls at fixed frames and wires each one to save its setting
 * the moment it changes. The constructor lays out the label, the recorder, the reset link and the
 * checkbox, shows the stored shortcut, then connects the callbacks. ShowAndFocus adds a key-down
 * monitor that closes the window on Escape. The monitor is removed both when the window closes and
 * in the destructor, so it is installed only between a show and the next close.
 */
#include "desktop/ui/PreferencesWindowController.h"

#include "desktop/sys/Settings.h"
#include "desktop/sys/SystemFontLookup.h"
#include "desktop/ui/HotkeyRecorderButton.h"
#include "platform/LinkButton.h"
#include "platform/MacKeys.h"
#include "platform/PanelWindow.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

namespace Vellumory::Desktop::UI {

using Platform::EventMonitor;
using Sys::Settings;
using Sys::SystemFontLookup;

namespace {

// The smallest content size; the window only grows wider than this when the reset link needs room.
constexpr QSizeF kContentSize(340, 142);
// The margin the controls keep from the window's left and right edges.
constexpr double kEdgeMargin = 20;

} // namespace

PreferencesWindowController::PreferencesWindowController(HotkeyRegistrar registerHotkey)
    : registerHotkey_(std::move(registerHotkey)),
      window_(std::make_unique<Platform::PanelWindow>(kContentSize, QStringLiteral("Preferences")))
{
    auto* label = new QLabel(QStringLiteral("Global shortcut"), window_.get());
    label->setFont(SystemFontLookup::SmallSystemFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A 17-high label at 94 has its middle at 102.5, close to the middle of the 24-high recorder
    // at 90 (102), so the two read as one row.
    window_->Add(label, QRectF(20, 94, 120, 17));

    // Must exist before ShowHotkey and the callbacks below, which all dereference Recorder.
    Recorder = new HotkeyRecorderButton(window_.get());
    window_->Add(Recorder, QRectF(148, 90, 160, 24));

    auto* reset = new Platform::LinkButton(QStringLiteral("Reset keyboard shortcut to default"),
                                           SystemFontLookup::SmallSystemFont(), window_.get());
    reset->setObjectName(QStringLiteral("ResetLink"));
    // The whole link stays legible where its text is wider than planned: it grows to the right,
    // and the window with it, so that it keeps its margin from the edge.
    const double resetWidth = std::max(double(reset->sizeHint().width()), 160.0);
    // E.g. a link hint of 200 gives 148 + 200 + 20 = 368, wider than 340; a hint of 150 is raised
    // to 160, giving 328, so the width stays 340.
    window_->setFixedWidth(int(std::max(kContentSize.width(), 148 + resetWidth + kEdgeMargin)));
    window_->Add(reset, QRectF(148, 60, resetWidth, 20));

    auto* notify = new QCheckBox(QStringLiteral("Notify on new releases"), window_.get());
    notify->setFont(SystemFontLookup::SmallSystemFont());
    // The stored flag is the opposite of the checkbox, so it is inverted here and again when a
    // click saves it.
    notify->setChecked(!Settings::NoUpdateReminders());
    window_->Add(notify, QRectF(148, 32, 200, 20));

    // Sets the title directly from the stored shortcut, before the recorder's callback is
    // attached.
    ShowHotkey(Settings::Hotkey());
    Recorder->OnHotkeyChanged = [this](quint32 keyCode, quint32 modifiers, const QString& label) {
        HotkeyRecorded(keyCode, modifiers, label);
    };
    connect(reset, &QPushButton::clicked, this, [this] { ResetHotkey(); });
    connect(notify, &QCheckBox::clicked, this,
            [](bool checked) { Settings::SetNoUpdateReminders(!checked); });
    // Ends Escape handling as the window closes; the next ShowAndFocus installs it again.
    window_->WillClose = [this] { RemoveEscapeMonitor(); };
}

PreferencesWindowController::~PreferencesWindowController()
{
    // The monitor's lambda captures this, so it must be gone before the controller is.
    RemoveEscapeMonitor();
}

void PreferencesWindowController::HotkeyRecorded(quint32 keyCode, quint32 modifiers,
                                                 const QString& label)
{
    // Saved first, then registered.
    Settings::SetHotkey({keyCode, modifiers, label});
    registerHotkey_(keyCode, modifiers);
}

void PreferencesWindowController::ResetHotkey()
{
    // Reset takes the same path as a recording, but it also retitles the recorder, because no
    // recording supplied the new text.
    const Sys::HotkeyTriple& hotkey = Settings::Defaults;
    Settings::SetHotkey(hotkey);
    registerHotkey_(hotkey.KeyCode, hotkey.Modifiers);
    ShowHotkey(hotkey);
}

void PreferencesWindowController::ShowHotkey(const Sys::HotkeyTriple& hotkey)
{
    Recorder->CurrentTitle = HotkeyRecorderButton::FormatShortcut(hotkey.Modifiers, hotkey.Label);
    Recorder->setText(Recorder->CurrentTitle);
}

void PreferencesWindowController::ShowAndFocus()
{
    window_->OrderFrontCenteredOnce();
    // Wherever the keyboard was when the window closed, it starts again at the first control.
    Recorder->setFocus();
    // The guard keeps a repeated ShowAndFocus while the window is open from adding a second
    // monitor.
    if (!escapeMonitor_)
        escapeMonitor_ =
            EventMonitor::Add(EventMonitor::KeyDown, [this](QEvent& event, QWidget* window) {
                return CloseOnEscape(event, window);
            });
}

bool PreferencesWindowController::CloseOnEscape(QEvent& event, QWidget* window)
{
    // The cast relies on the monitor being added for KeyDown events only.
    const auto& key = static_cast<const QKeyEvent&>(event);
    // True is returned for every key left alone: other keys, keys for other windows, and Escape
    // while the recorder is recording, which leaves it to the recorder. False is returned only
    // after Escape has closed the window.
    if (Platform::MacKeyEventOf(key).KeyCode != Platform::MacEscapeKeyCode ||
        window != window_.get() || Recorder->IsRecording())
        return true;
    window_->close();
    return false;
}

void PreferencesWindowController::RemoveEscapeMonitor()
{
    if (escapeMonitor_)
        EventMonitor::Remove(*escapeMonitor_);
    // Clearing the token lets WillClose and the destructor both call this without removing the
    // same monitor twice.
    escapeMonitor_.reset();
}

} // namespace Vellumory::Desktop::UI
