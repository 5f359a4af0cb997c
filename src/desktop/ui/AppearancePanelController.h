#pragma once

// The "Customize Theme" window: overrides for the five colours of the current theme, the
// current-line highlight switch, the window opacity and the line spacing. Every change is saved
// and shown on the note window at once; there is no OK or Cancel. Made once, then shown again.

#include "desktop/sys/Color.h"
#include "platform/ColorPanel.h"
#include "platform/EventMonitor.h"

#include <QLocale>
#include <QMetaObject>
#include <QRectF>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class QAbstractScrollArea;
class QCheckBox;
class QLabel;
class QObject;

namespace Vellumory::Platform {
class ColorWell;
class PanelWindow;
class Slider;
class TitledWindow;
} // namespace Vellumory::Platform

namespace Vellumory::Desktop::Sys {
struct Theme;
}

namespace Vellumory::Desktop::UI {

class BlockCaretTextView;

class AppearancePanelController
{
public:
    AppearancePanelController(BlockCaretTextView& textView, QAbstractScrollArea& scrollView,
                              Platform::TitledWindow& noteWindow);
    ~AppearancePanelController();
    AppearancePanelController(const AppearancePanelController&) = delete;
    AppearancePanelController& operator=(const AppearancePanelController&) = delete;

    // Loads the saved values into the controls and brings the window to the front, centred the
    // first time only.
    void ShowAndFocus();

    // A label of the look panels: text at frame (bottom-left origin) in window, plain, in the
    // small system font.
    static QLabel* MakeLabel(const QString& text, const QRectF& frame,
                             Platform::PanelWindow& window);

    // The value labels' texts in locale: a percentage with one decimal ("85.0%") and a
    // line-height multiple with two ("1.10×").
    static QString OpacityText(double percent, const QLocale& locale = QLocale());
    static QString SpacingText(float spacing, const QLocale& locale = QLocale());

    BlockCaretTextView& TextView;
    QAbstractScrollArea& ScrollView;
    Platform::TitledWindow& NoteWindow;

    std::unique_ptr<Platform::PanelWindow> Window;
    Platform::ColorWell* BackgroundWell = nullptr;
    Platform::ColorWell* TextWell = nullptr;
    Platform::ColorWell* CaretWell = nullptr;
    Platform::ColorWell* SelectionWell = nullptr;
    Platform::ColorWell* LineHighlightWell = nullptr;
    QCheckBox* HighlightCheckbox = nullptr;
    Platform::Slider* OpacitySlider = nullptr;
    QLabel* OpacityValueLabel = nullptr;
    Platform::Slider* LineSpacingSlider = nullptr;
    QLabel* LineSpacingValueLabel = nullptr;

    Platform::ColorWell* ActiveWell = nullptr;
    std::optional<Platform::EventMonitor::Token> ClickMonitor;
    std::optional<Platform::ColorPanel::Token> ColorPanelObserver;
    std::unique_ptr<QObject> MainWindowKeyObserver;
    std::optional<QMetaObject::Connection> FirstResponderHandler;
    bool IsApplying = false;
    // The colours the wells stand for, in the order of Wells(): a system colour or exact
    // components, where a well keeps only 16 bits a channel.
    std::array<Sys::Color, 5> WellValues;

private:
    void BuildUI();
    void ObserveMainWindowKey();
    void ObserveFirstResponder();
    void RemoveObservers();

    void LoadCurrentValues();
    void ApplyCurrentValues();
    void ApplyCurrentValuesCore();
    void ApplyColorOnly();
    void ClearActiveWell();
    void EnsureClickMonitor();
    void ResetToThemeColors();
    // The active well's colour under its override key; a system colour stores nothing.
    void SaveActiveWellColor();
    // The saved look on the note window, at the opacity.
    void ShowSavedLook(float opacity);
    // Shows value in the well at index, in the order of Wells().
    void SetWell(std::size_t index, const Sys::Color& value);

    // The five wells in the order of their roles: background, text, caret, selection and
    // current-line highlight.
    std::array<Platform::ColorWell*, 5> Wells() const;
};

} // namespace Vellumory::Desktop::UI
