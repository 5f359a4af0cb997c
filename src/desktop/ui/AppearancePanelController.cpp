/*
 * Runs the Customize Theme panel: each control writes its value to Settings and then the saved
 * look, opacity and line spacing are shown again on the note window. A clicked colour well becomes
 * the active well; while one is active, colour-panel changes save only that well's override. A
 * click in another window, activating the note window or focusing the text view ends this. The
 * observers behind this are installed at construction and on each ShowAndFocus, and removed when
 * the panel closes or the controller is destroyed.
 */
#include "desktop/ui/AppearancePanelController.h"

#include "desktop/sys/Settings.h"
#include "desktop/sys/SystemFontLookup.h"
#include "desktop/sys/ThemeService.h"
#include "desktop/ui/BlockCaretTextView.h"
#include "desktop/ui/SmallLabel.h"
#include "platform/ColorWell.h"
#include "platform/PanelWindow.h"
#include "platform/Slider.h"
#include "platform/TitledWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

namespace Vellumory::Desktop::UI {

using Platform::ColorPanel;
using Platform::ColorWell;
using Sys::Color;
using Sys::Settings;
using Sys::SystemFontLookup;
using Sys::Theme;
using Sys::ThemeService;

namespace {

// The roles of the five wells, in well order: the override key and the theme's colour.
struct Role
{
    // Settings key of this role's override colour, read in LoadCurrentValues and written in
    // SaveActiveWellColor.
    QLatin1StringView key;
    // Member of Theme holding the role's theme colour, read as theme.*color when the wells are
    // reset.
    Color Theme::*color;
};
// Index i here, in Wells() and in WellValues names the same role, since all three are walked with
// one index.
constexpr std::array<Role, 5> kRoles = {{
    {Settings::CustomBackgroundKey, &Theme::Background},
    {Settings::CustomTextKey, &Theme::Text},
    {Settings::CustomCaretKey, &Theme::Caret},
    {Settings::CustomSelectionKey, &Theme::Selection},
    {Settings::CustomLineHighlightKey, &Theme::LineHighlight},
}};

// The theme named in the settings, or the first one when none has that name.
const Theme& CurrentTheme()
{
    return ThemeService::FindOrDefault(Settings::ThemeName());
}

// Runs a callback each time a window becomes the active one.
class WindowActivationObserver : public QObject
{
public:
    // The filter stays until this object is destroyed, which uninstalls it; RemoveObservers does
    // that by resetting MainWindowKeyObserver.
    WindowActivationObserver(QWidget& window, std::function<void()> callback)
        : callback_(std::move(callback))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            callback_();
        return false;
    }

private:
    std::function<void()> callback_;
};

} // namespace

AppearancePanelController::AppearancePanelController(BlockCaretTextView& textView,
                                                     QAbstractScrollArea& scrollView,
                                                     Platform::TitledWindow& noteWindow)
    : TextView(textView), ScrollView(scrollView), NoteWindow(noteWindow),
      Window(std::make_unique<Platform::PanelWindow>(QSizeF(340, 318),
                                                     QStringLiteral("Customize Theme")))
{
    // The controls come first, since the observer callbacks reach them through ClearActiveWell.
    BuildUI();
    ObserveMainWindowKey();
    ObserveFirstResponder();
    // Closing the panel drops every observer; ShowAndFocus installs them again on the next show.
    Window->WillClose = [this] { RemoveObservers(); };
}

AppearancePanelController::~AppearancePanelController()
{
    // The callbacks capture this, so they must be gone before the controller is.
    RemoveObservers();
}

QLabel* AppearancePanelController::MakeLabel(const QString& text, const QRectF& frame,
                                             Platform::PanelWindow& window)
{
    QLabel* label = SmallLabel::Make(text);
    window.Add(label, frame);
    return label;
}

QString AppearancePanelController::OpacityText(double percent, const QLocale& locale)
{
    // One decimal, with the locale's decimal mark: 85 gives "85.0%".
    return locale.toString(percent, 'f', 1) + QLatin1Char('%');
}

QString AppearancePanelController::SpacingText(float spacing, const QLocale& locale)
{
    // Two decimals and the multiplication sign: 1.1 gives "1.10×".
    return locale.toString(double(spacing), 'f', 2) + QChar(0x00D7);
}

void AppearancePanelController::BuildUI()
{
    // A clicked well becomes the active well, and the click monitor starts watching for clicks
    // that end its editing.
    const auto addWell = [this](const QRectF& frame) {
        auto* well = new ColorWell;
        Window->Add(well, frame);
        QObject::connect(well, &ColorWell::clicked, Window.get(), [this, well] {
            ActiveWell = well;
            EnsureClickMonitor();
        });
        return well;
    };
    // Frames have a bottom-left origin, so the Background row lies highest at y 264 and each later
    // row 36 points lower.
    BackgroundWell = addWell({16, 264, 44, 22});
    MakeLabel(QStringLiteral("Background"), {68, 267, 240, 17}, *Window);
    TextWell = addWell({16, 228, 44, 22});
    MakeLabel(QStringLiteral("Text Color"), {68, 231, 240, 17}, *Window);
    CaretWell = addWell({16, 192, 44, 22});
    MakeLabel(QStringLiteral("Caret Color"), {68, 195, 240, 17}, *Window);
    SelectionWell = addWell({16, 156, 44, 22});
    MakeLabel(QStringLiteral("Selection"), {68, 159, 240, 17}, *Window);
    LineHighlightWell = addWell({16, 120, 44, 22});
    // The line-highlight well is usable only while the highlight is on, here and on each checkbox
    // click.
    const bool highlight = Settings::HighlightCurrentLine();
    LineHighlightWell->setEnabled(highlight);

    HighlightCheckbox = new QCheckBox(QStringLiteral("Highlight current line"));
    HighlightCheckbox->setFont(SystemFontLookup::SmallSystemFont());
    HighlightCheckbox->setChecked(highlight);
    Window->Add(HighlightCheckbox, {68, 121, 240, 18});
    QObject::connect(HighlightCheckbox, &QCheckBox::clicked, Window.get(), [this] {
        LineHighlightWell->setEnabled(HighlightCheckbox->isChecked());
        ApplyCurrentValues();
    });

    MakeLabel(QStringLiteral("Opacity"), {16, 87, 110, 17}, *Window);
    // Opacity in percent, 5 to 100 in steps of 1; this start value and its label are replaced by
    // the saved ones in LoadCurrentValues.
    OpacitySlider = new Platform::Slider(5, 100, 1);
    OpacitySlider->SetDoubleValue(100);
    Window->Add(OpacitySlider, {140, 85, 120, 20});
    OpacityValueLabel = MakeLabel(QStringLiteral("100.0%"), {266, 87, 46, 17}, *Window);

    MakeLabel(QStringLiteral("Line Spacing"), {16, 51, 110, 17}, *Window);
    // Line spacing as a multiple of the line height, 1.0 to 1.2 in steps of 0.01.
    LineSpacingSlider = new Platform::Slider(1.0, 1.2, 0.01);
    LineSpacingSlider->SetDoubleValue(1.0);
    Window->Add(LineSpacingSlider, {140, 49, 120, 20});
    LineSpacingValueLabel = MakeLabel(QStringLiteral("1.00×"), {266, 51, 46, 17}, *Window);
    // Moving either slider saves every current value, not only its own.
    for (Platform::Slider* slider : {OpacitySlider, LineSpacingSlider})
        QObject::connect(slider, &Platform::Slider::Moved, Window.get(),
                         [this] { ApplyCurrentValues(); });

    auto* reset = new QPushButton(QStringLiteral("Reset to Theme Colors"));
    reset->setFont(SystemFontLookup::SmallSystemFont());
    Window->Add(reset, {140, 16, 160, 20});
    QObject::connect(reset, &QPushButton::clicked, Window.get(), [this] { ResetToThemeColors(); });
}

std::array<ColorWell*, 5> AppearancePanelController::Wells() const
{
    return {BackgroundWell, TextWell, CaretWell, SelectionWell, LineHighlightWell};
}

void AppearancePanelController::ObserveMainWindowKey()
{
    // The guard keeps the call from ShowAndFocus from replacing a live observer.
    if (!MainWindowKeyObserver)
        MainWindowKeyObserver =
            std::make_unique<WindowActivationObserver>(NoteWindow, [this] { ClearActiveWell(); });
}

void AppearancePanelController::ObserveFirstResponder()
{
    if (!FirstResponderHandler)
        FirstResponderHandler =
            QObject::connect(&TextView, &BlockCaretTextView::WillBecomeFirstResponder, Window.get(),
                             [this] { ClearActiveWell(); });
}

void AppearancePanelController::RemoveObservers()
{
    // Each source is detached before its handle is dropped; resetting MainWindowKeyObserver
    // deletes the filter object, which uninstalls it.
    if (ClickMonitor)
        Platform::EventMonitor::Remove(*ClickMonitor);
    if (ColorPanelObserver)
        ColorPanel::Shared().RemoveObserver(*ColorPanelObserver);
    if (FirstResponderHandler)
        QObject::disconnect(*FirstResponderHandler);
    ClickMonitor.reset();
    ColorPanelObserver.reset();
    MainWindowKeyObserver.reset();
    FirstResponderHandler.reset();
}

void AppearancePanelController::ShowAndFocus()
{
    LoadCurrentValues();
    Window->OrderFrontCenteredOnce();
    ColorPanel::Shared().SetShowsAlpha(true);
    if (!ColorPanelObserver)
        ColorPanelObserver = ColorPanel::Shared().AddObserver([this](const QColor&) {
            // Colour-panel changes count only while a well is being edited; they save that well
            // and reapply colours without reading the other controls.
            if (ActiveWell)
                ApplyColorOnly();
        });
    ObserveMainWindowKey();
    ObserveFirstResponder();
}

void AppearancePanelController::LoadCurrentValues()
{
    const Theme& theme = CurrentTheme();
    const Sys::Look& shown = TextView.ShownLook;
    const QPalette& palette = TextView.palette();
    // Without a caret colour of its own the view paints the default caret, so the default is the
    // fallback.
    const QColor caret =
        TextView.CaretColor.isValid() ? TextView.CaretColor : Sys::DefaultCaretColor.ToQColor();
    // The editor's colours as the values they were painted from, so that a system colour stays
    // one and a component is stored as it was chosen.
    const Color fallbacks[] = {
        Color::OfShown(palette.color(QPalette::Base), shown.Background),
        Color::OfShown(palette.color(QPalette::Text), shown.Text),
        Color::OfShown(caret, TextView.CaretColor.isValid() ? shown.Caret : Sys::DefaultCaretColor),
        theme.Selection,
        theme.LineHighlight,
    };
    // A saved override wins; otherwise the well shows what the editor now paints, or the theme's
    // selection and highlight colours.
    for (std::size_t i = 0; i < WellValues.size(); ++i)
        SetWell(i, Settings::LoadColor(kRoles[i].key).value_or(fallbacks[i]));

    const bool highlight = Settings::HighlightCurrentLine();
    HighlightCheckbox->setChecked(highlight);
    LineHighlightWell->setEnabled(highlight);

    // Opacity is stored as a fraction: 0.85 shows as 85 on the slider and "85.0%" on the label.
    const double percent = double(Settings::WindowOpacity()) * 100.0;
    OpacitySlider->SetDoubleValue(percent);
    OpacityValueLabel->setText(OpacityText(percent));
    const float spacing = Settings::LineSpacing();
    LineSpacingSlider->SetDoubleValue(spacing);
    LineSpacingValueLabel->setText(SpacingText(spacing));
}

void AppearancePanelController::EnsureClickMonitor()
{
    if (ClickMonitor)
        return;
    // Set up once per editing of an active well, and removed by ClearActiveWell.
    ClickMonitor = Platform::EventMonitor::Add(
        Platform::EventMonitor::LeftMouseDown | Platform::EventMonitor::RightMouseDown,
        [this](QEvent&, QWidget* window) {
            // Clicks in this window and in the colour panel go on editing the active well.
            if (ActiveWell &&
                (!window || (window != Window.get() && window != ColorPanel::Shared().Window())))
                ClearActiveWell();
            return true;
        });
}

void AppearancePanelController::ClearActiveWell()
{
    // Ends editing: no well is active, the click monitor goes, every well is deactivated and the
    // shared colour panel is hidden.
    ActiveWell = nullptr;
    if (ClickMonitor) {
        Platform::EventMonitor::Remove(*ClickMonitor);
        ClickMonitor.reset();
    }
    for (ColorWell* well : Wells())
        well->Deactivate();
    ColorPanel::Shared().OrderOut();
}

void AppearancePanelController::SetWell(std::size_t index, const Color& value)
{
    WellValues[index] = value;
    Wells()[index]->SetColor(value.ToQColor());
}

void AppearancePanelController::SaveActiveWellColor()
{
    const auto wells = Wells();
    for (std::size_t i = 0; i < wells.size(); ++i) {
        // Only the well equal to ActiveWell is saved, so with none active nothing is written; the
        // previous value goes to OfShown so that a system colour stays one.
        if (wells[i] == ActiveWell) {
            WellValues[i] = Color::OfShown(wells[i]->Color(), WellValues[i]);
            Settings::SaveColor(WellValues[i], kRoles[i].key);
        }
    }
}

void AppearancePanelController::ShowSavedLook(float opacity)
{
    Sys::Look look = ThemeService::SavedLook();
    // The look comes from the settings; only the opacity is the caller's.
    look.Opacity = opacity;
    ThemeService::ApplyLook(look, TextView, ScrollView, NoteWindow);
}

void AppearancePanelController::ApplyColorOnly()
{
    SaveActiveWellColor();
    TextView.HighlightCurrentLine = Settings::HighlightCurrentLine();
    // The window's current opacity is kept, so a colour edit never changes it.
    ShowSavedLook(float(NoteWindow.Opacity()));
    ThemeService::ApplyLineSpacing(TextView, Settings::LineSpacing());
}

void AppearancePanelController::ApplyCurrentValues()
{
    // A call made while another runs returns at once; the rollback resets the flag however the
    // core returns.
    if (IsApplying)
        return;
    const QScopedValueRollback applying(IsApplying, true);
    ApplyCurrentValuesCore();
}

void AppearancePanelController::ApplyCurrentValuesCore()
{
    const double percent = OpacitySlider->DoubleValue();
    const float opacity = float(percent / 100.0);
    OpacityValueLabel->setText(OpacityText(percent));
    // Every value reaches Settings before ShowSavedLook, which shows the look as saved.
    SaveActiveWellColor();
    Settings::SetHighlightCurrentLine(HighlightCheckbox->isChecked());
    Settings::SetWindowOpacity(opacity);
    const float spacing = float(LineSpacingSlider->DoubleValue());
    LineSpacingValueLabel->setText(SpacingText(spacing));
    Settings::SetLineSpacing(spacing);
    // Read back from Settings rather than the checkbox, so the view follows what was stored.
    TextView.HighlightCurrentLine = Settings::HighlightCurrentLine();
    ShowSavedLook(opacity);
    ThemeService::ApplyLineSpacing(TextView, spacing);
}

void AppearancePanelController::ResetToThemeColors()
{
    // Overrides are cleared first, so the saved look falls back to the theme colours the wells now
    // show.
    Settings::ClearColorOverrides();
    const Theme& theme = CurrentTheme();
    for (std::size_t i = 0; i < WellValues.size(); ++i)
        SetWell(i, theme.*kRoles[i].color);
    // The stored opacity is used, not the slider's; this reset leaves opacity as it is.
    ShowSavedLook(Settings::WindowOpacity());
}

} // namespace Vellumory::Desktop::UI
