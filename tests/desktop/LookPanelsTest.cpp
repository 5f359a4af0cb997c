// The "Customize Theme" and "Custom Title Bar Gradient" windows, opened from the real menus of a
// launched application delegate and driven as a user would: wells, checkbox, sliders, the reset
// button and the shared colour panel.

#include "MenuFixture.h"
#include "desktop/sys/Settings.h"
#include "desktop/sys/ThemeService.h"
#include "desktop/sys/TitleBarGradientService.h"
#include "desktop/ui/AppearancePanelController.h"
#include "desktop/ui/LineHeightLayout.h"
#include "desktop/ui/TitleBarGradientPanelController.h"
#include "platform/ColorPanel.h"
#include "platform/ColorWell.h"
#include "platform/EventMonitor.h"
#include "platform/PanelWindow.h"
#include "platform/Slider.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>

using Vellumory::Desktop::Sys::Color;
using Vellumory::Desktop::Sys::Settings;
using Vellumory::Desktop::Sys::Theme;
using Vellumory::Desktop::Sys::ThemeService;
using Vellumory::Desktop::Sys::TitleBarGradientPreset;
using Vellumory::Desktop::Sys::TitleBarGradientService;
using Vellumory::Desktop::Testing::MenuFixture;
namespace UI = Vellumory::Desktop::UI;
namespace Platform = Vellumory::Platform;
using Vellumory::Desktop::UI::AppearancePanelController;
using Vellumory::Desktop::UI::TitleBarGradientPanelController;
using Vellumory::Platform::ColorPanel;
using Vellumory::Platform::ColorWell;
using Vellumory::Platform::EventMonitor;

namespace {

// Listed in the same order as Wells returns the wells, so index i pairs each well with the key it
// saves to.
const QLatin1StringView kOverrideKeys[] = {Settings::CustomBackgroundKey, Settings::CustomTextKey,
                                           Settings::CustomCaretKey, Settings::CustomSelectionKey,
                                           Settings::CustomLineHighlightKey};

// Gives the stored override for key, or std::nullopt when none is stored. The tests use this to
// tell a saved colour from a theme fallback.
std::optional<Color> Saved(QLatin1StringView key)
{
    return Settings::LoadColor(key);
}

class LookPanels : public MenuFixture
{
protected:
    // The colour panel is shared by the process, and showing the gradient window turns its alpha
    // off. Each test therefore hides the panel and turns alpha back on before the fixture's own
    // teardown.
    void TearDown() override
    {
        ColorPanel::Shared().OrderOut();
        ColorPanel::Shared().SetShowsAlpha(true);
        MenuFixture::TearDown();
    }

    // Triggers the real menu item. The same controller comes back on every call, which the
    // reopening tests rely on when they reuse a reference.
    AppearancePanelController& ShowAppearance()
    {
        Item(app.ThemesMenu, "Customize Theme…")->trigger();
        return *app.AppearancePanel;
    }

    // Unlike ShowAppearance, it drains after triggering, so work posted by the trigger has run
    // before the controller is returned.
    TitleBarGradientPanelController& ShowGradient()
    {
        Item(app.TitleBarMenu, "Custom…")->trigger();
        Drain();
        return *app.GradientPanel;
    }

    // The user picks color in the colour panel's own controls.
    static void UserPicks(const QColor& color)
    {
        // Sets the colour on the shared panel's dialog, so the change reaches the panel's
        // observers as a real pick does. The cast expects the panel's window to be a QColorDialog.
        static_cast<QColorDialog*>(ColorPanel::Shared().Window())->setCurrentColor(color);
    }

    // Same order as kOverrideKeys.
    static std::array<ColorWell*, 5> Wells(const AppearancePanelController& panel)
    {
        return {panel.BackgroundWell, panel.TextWell, panel.CaretWell, panel.SelectionWell,
                panel.LineHighlightWell};
    }

    // Collects the text of every checked Title Bar Style item, so a test can prove that exactly
    // one style is marked.
    QStringList CheckedTitleBarStyles() const
    {
        QStringList checked;
        for (QAction* item : app.TitleBarItems)
            if (item->isChecked())
                checked << item->text();
        return checked;
    }

    // Builds the optional pair that CurrentColors returns, for comparing a gradient view with two
    // plain colours.
    static std::pair<std::optional<QColor>, std::optional<QColor>> Pair(const QColor& start,
                                                                        const QColor& end)
    {
        return {start, end};
    }
};

TEST_F(LookPanels, WindowHasTheTitleSizeAndControlsPlacedFromTheBottomLeft)
{
    Launch();
    AppearancePanelController& panel = ShowAppearance();
    EXPECT_EQ(panel.Window->windowTitle(), "Customize Theme");
    EXPECT_EQ(panel.Window->size(), QSize(340, 318));
    EXPECT_TRUE(panel.Window->isVisible());
    // (16, 264, 44, 22) from the bottom left of a 318-high content view.
    EXPECT_EQ(panel.BackgroundWell->geometry(), QRect(16, 318 - 264 - 22, 44, 22));
    // The same bottom-left conversion for the slider: 318 - 85 - 20 = 213. For the background well
    // above it is 318 - 264 - 22 = 32.
    EXPECT_EQ(panel.OpacitySlider->geometry(), QRect(140, 318 - 85 - 20, 120, 20));
    EXPECT_EQ(panel.HighlightCheckbox->text(), "Highlight current line");
    // The panel window is expected to have no minimise button.
    EXPECT_FALSE(panel.Window->windowFlags() & Qt::WindowMinimizeButtonHint);

    TitleBarGradientPanelController& gradient = ShowGradient();
    EXPECT_EQ(gradient.Window->windowTitle(), "Custom Title Bar Gradient");
    EXPECT_EQ(gradient.Window->size(), QSize(280, 108));
    // In the 108-high gradient window, the end well's y is 108 - 28 - 22 = 58.
    EXPECT_EQ(gradient.EndWell->geometry(), QRect(116, 108 - 28 - 22, 44, 22));
}

TEST_F(LookPanels, WellsShowTheOverridesElseTheEditorsAndTheThemesColours)
{
    Settings::SetThemeName(QStringLiteral("Nord"));
    Launch();
    const Theme& nord = *ThemeService::Find(QStringLiteral("Nord"));
    // The editor's own caret colour differs from the theme's: the caret well follows the editor.
    app.TextView->CaretColor = QColor(1, 2, 3);
    // The selection colour changes too, yet the selection well is expected to show Nord's. Only
    // the caret falls back to the editor.
    app.TextView->SelectionColor = QColor(4, 5, 6);

    AppearancePanelController& panel = ShowAppearance();
    // Expected fallbacks in well order: theme colours, except the caret, which comes from the
    // editor.
    const QColor fallbacks[] = {nord.Background.ToQColor(), nord.Text.ToQColor(), QColor(1, 2, 3),
                                nord.Selection.ToQColor(), nord.LineHighlight.ToQColor()};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Wells(panel)[i]->Color(), fallbacks[i]) << kOverrideKeys[i].data();

    // Closed before the overrides are written, so the next show has to load them again.
    panel.Window->close();
    // Red steps 0, 10, 20, 30, 40 differ for each well, so a well reading another key's colour is
    // caught; alpha 200 checks that alpha is kept.
    QColor overrides[5];
    for (int i = 0; i < 5; ++i) {
        overrides[i] = QColor(10 * i, 20, 30, 200);
        Settings::SaveColor(Color::FromQColor(overrides[i]), kOverrideKeys[i]);
    }
    // The result is ignored because panel already refers to this same controller.
    ShowAppearance();
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Wells(panel)[i]->Color(), overrides[i]) << kOverrideKeys[i].data();
}

TEST_F(LookPanels, AnEditorWithoutACaretColourGetsTheFixedOne)
{
    Launch();
    // A standalone editor with an invalid caret colour is given to a new controller as both text
    // and scroll view.
    UI::BlockCaretTextView editor;
    editor.CaretColor = QColor();
    AppearancePanelController panel(editor, editor, *app.Window);
    panel.ShowAndFocus();
    // With no valid caret colour on the editor, the well shows the fixed colour 0.5, 0.8, 1.0 at
    // alpha 0.6.
    EXPECT_EQ(panel.CaretWell->Color(), QColor::fromRgbF(0.5f, 0.8f, 1.0f, 0.6f));
    panel.Window->close();
}

TEST_F(LookPanels, ValueLabelsFollowTheLocale)
{
    struct Case
    {
        QLocale locale;
        double percent;
        float spacing;
        const char* opacityText;
        const char* spacingText;
    };
    // double(0.85f) * 100 lies just above 85, as the EXPECT_GT in the next test shows, yet it
    // still reads 85.0%. Opacity has one decimal and spacing two; German uses a decimal comma.
    const Case cases[] = {
        {QLocale::c(), double(0.85f) * 100, 1.1f, "85.0%", "1.10×"},
        {QLocale::c(), 5, 1.2f, "5.0%", "1.20×"},
        {QLocale::c(), 100, 1.0f, "100.0%", "1.00×"},
        {QLocale(QLocale::German), double(0.85f) * 100, 1.1f, "85,0%", "1,10×"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppearancePanelController::OpacityText(c.percent, c.locale), c.opacityText);
        EXPECT_EQ(AppearancePanelController::SpacingText(c.spacing, c.locale),
                  QString::fromUtf8(c.spacingText));
    }
}

TEST_F(LookPanels, ShowingLoadsTheSavedOpacitySpacingAndHighlight)
{
    // The labels follow the default locale, so it is pinned to C for "85.0%" to hold on any
    // machine.
    QLocale::setDefault(QLocale::c());
    Settings::SetWindowOpacity(0.85f);
    Settings::SetLineSpacing(1.0f);
    Settings::SetHighlightCurrentLine(false);
    Launch();
    AppearancePanelController& panel = ShowAppearance();
    // The slider holds the saved float widened to double and scaled by 100, not a rounded 85.
    EXPECT_EQ(panel.OpacitySlider->DoubleValue(), double(0.85f) * 100);
    EXPECT_GT(panel.OpacitySlider->DoubleValue(), 85);
    EXPECT_EQ(panel.OpacityValueLabel->text(), "85.0%");
    EXPECT_EQ(panel.LineSpacingValueLabel->text(), "1.00×");
    EXPECT_FALSE(panel.HighlightCheckbox->isChecked());
    // With the highlight off, the line-highlight well is disabled.
    EXPECT_FALSE(panel.LineHighlightWell->isEnabled());
}

TEST_F(LookPanels, OpacitySliderEndsSaveAndShowAtOnce)
{
    QLocale::setDefault(QLocale::c());
    Launch();
    AppearancePanelController& panel = ShowAppearance();
    // Home moves to the minimum of 5%. It is saved as 0.05 and applied to the window, which then
    // is not opaque.
    QTest::keyClick(panel.OpacitySlider, Qt::Key_Home);
    EXPECT_EQ(Settings::WindowOpacity(), 0.05f);
    EXPECT_EQ(panel.OpacityValueLabel->text(), "5.0%");
    EXPECT_FALSE(app.Window->IsOpaque());
    EXPECT_FLOAT_EQ(float(app.Window->Opacity()), 0.05f);

    // End, then one Left step, gives 99.0%, so a step is one percent. 99% still counts as opaque
    // and the next step, 98%, does not.
    QTest::keyClick(panel.OpacitySlider, Qt::Key_End);
    QTest::keyClick(panel.OpacitySlider, Qt::Key_Left);
    EXPECT_EQ(panel.OpacityValueLabel->text(), "99.0%");
    EXPECT_TRUE(app.Window->IsOpaque());
    QTest::keyClick(panel.OpacitySlider, Qt::Key_Left);
    EXPECT_FALSE(app.Window->IsOpaque());

    // End on the spacing slider is 1.2. The editor's document layout is expected to be a
    // LineHeightLayout that uses this multiple at once.
    QTest::keyClick(panel.LineSpacingSlider, Qt::Key_End);
    EXPECT_EQ(Settings::LineSpacing(), 1.2f);
    EXPECT_EQ(panel.LineSpacingValueLabel->text(), "1.20×");
    const auto* layout =
        qobject_cast<UI::LineHeightLayout*>(app.TextView->document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->LineHeightMultiple(), 1.2f);
}

TEST_F(LookPanels, TheCheckboxSwitchesTheWellTheSettingAndTheEditorAtOnce)
{
    Settings::SetHighlightCurrentLine(true);
    Launch();
    // Set on the editor as well, so that the first click can be seen turning the editor's flag
    // off.
    app.TextView->HighlightCurrentLine = true;
    AppearancePanelController& panel = ShowAppearance();
    ASSERT_TRUE(panel.LineHighlightWell->isEnabled());

    // Each click toggles the checkbox, and with it the well's enabled state, the setting and the
    // editor, with no event processing in between.
    QTest::mouseClick(panel.HighlightCheckbox, Qt::LeftButton, {}, QPoint(6, 9));
    EXPECT_FALSE(panel.LineHighlightWell->isEnabled());
    EXPECT_FALSE(Settings::HighlightCurrentLine());
    EXPECT_FALSE(app.TextView->HighlightCurrentLine);

    QTest::mouseClick(panel.HighlightCheckbox, Qt::LeftButton, {}, QPoint(6, 9));
    EXPECT_TRUE(panel.LineHighlightWell->isEnabled());
    EXPECT_TRUE(Settings::HighlightCurrentLine());
    EXPECT_TRUE(app.TextView->HighlightCurrentLine);
}

TEST_F(LookPanels, ASliderMoveSavesTheActiveWellsColourEvenWhenItIsTheThemes)
{
    Launch();
    AppearancePanelController& panel = ShowAppearance();
    // Clicking a well makes it the active well; no selection override is stored yet.
    QTest::mouseClick(panel.SelectionWell, Qt::LeftButton);
    ASSERT_EQ(panel.ActiveWell, panel.SelectionWell);
    ASSERT_FALSE(Saved(Settings::CustomSelectionKey));

    // Moving an unrelated slider still saves the active well's colour under its key, even though
    // that colour is only the theme's.
    QTest::keyClick(panel.LineSpacingSlider, Qt::Key_Right);
    // A well holds 16 bits a channel.
    const std::optional<Color> saved = Saved(Settings::CustomSelectionKey);
    ASSERT_TRUE(saved);
    // The test expects the first theme to be the one in use at a fresh launch.
    const Color theme = ThemeService::Themes().front().Selection;
    EXPECT_EQ(saved->ToQColor(), theme.ToQColor());
    EXPECT_NEAR(saved->alpha, theme.alpha, 1.0 / 65535);
    // Only the active well's key is written; the other four stay unset.
    for (const QLatin1StringView key : {Settings::CustomBackgroundKey, Settings::CustomTextKey,
                                        Settings::CustomCaretKey, Settings::CustomLineHighlightKey})
        EXPECT_FALSE(Saved(key)) << key.data();
}

TEST_F(LookPanels, ColourPanelChangesApplyOnlyForAnActiveWell)
{
    // A half opacity is saved so the checks below can show that a new background colour leaves it
    // alone.
    Settings::SetWindowOpacity(0.5f);
    Launch();
    AppearancePanelController& panel = ShowAppearance();
    // The panel is open, but no well of this window is being edited.
    ColorPanel::Shared().OrderFront();
    // The panel is shown but no well is active, so this pick saves nothing.
    UserPicks(QColor(10, 20, 30));
    for (const QLatin1StringView key : kOverrideKeys)
        EXPECT_FALSE(Saved(key)) << key.data();

    // Once the background well is active, a pick updates the well, saves the override and
    // recolours both the editor and the window.
    QTest::mouseClick(panel.BackgroundWell, Qt::LeftButton);
    UserPicks(QColor(10, 20, 30));
    EXPECT_EQ(panel.BackgroundWell->Color(), QColor(10, 20, 30));
    EXPECT_EQ(Saved(Settings::CustomBackgroundKey), Color::FromQColor(QColor(10, 20, 30)));
    EXPECT_EQ(app.TextView->palette().color(QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(app.Window->BackgroundColor(), QColor(10, 20, 30));
    // The opacity stays as the window has it.
    EXPECT_DOUBLE_EQ(app.Window->Opacity(), 0.5);
    EXPECT_EQ(Settings::WindowOpacity(), 0.5f);
}

TEST_F(LookPanels, AClickElsewhereEndsTheEditingButClicksInThePanelsDoNot)
{
    Launch();
    AppearancePanelController& panel = ShowAppearance();
    // EventMonitor::Count is process wide, so the checks are relative to the count before the well
    // is clicked.
    const std::size_t monitors = EventMonitor::Count();
    QTest::mouseClick(panel.TextWell, Qt::LeftButton);
    EXPECT_EQ(EventMonitor::Count(), monitors + 1);
    // Clicking the same well again adds no second monitor.
    QTest::mouseClick(panel.TextWell, Qt::LeftButton);
    EXPECT_EQ(EventMonitor::Count(), monitors + 1) << "one click monitor at a time";

    // Clicks in this window and in the colour panel keep the well active.
    QTest::mouseClick(panel.Window.get(), Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseClick(ColorPanel::Shared().Window(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(panel.ActiveWell, panel.TextWell);
    EXPECT_TRUE(panel.TextWell->IsActive());

    // A click into the note window's editor.
    QTest::mouseClick(app.TextView->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    // The editor click ends the editing completely: no active well, every well inactive, the
    // colour panel hidden and the monitor removed. A later pick then saves nothing.
    EXPECT_EQ(panel.ActiveWell, nullptr);
    for (ColorWell* well : Wells(panel))
        EXPECT_FALSE(well->IsActive());
    EXPECT_FALSE(ColorPanel::Shared().IsVisible());
    EXPECT_EQ(EventMonitor::Count(), monitors);
    UserPicks(QColor(200, 0, 0));
    EXPECT_FALSE(Saved(Settings::CustomTextKey));

    // A click into any other window, without the editor's help.
    QTest::mouseClick(panel.CaretWell, Qt::LeftButton);
    // A plain 50×50 widget outside the app's windows; a click in it also ends the editing and
    // hides the panel.
    QWidget other;
    other.resize(50, 50);
    other.show();
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(panel.ActiveWell, nullptr);
    EXPECT_FALSE(ColorPanel::Shared().IsVisible());
}

TEST_F(LookPanels, TheEditorTakingTheFocusOrTheNoteWindowBecomingActiveEndsTheEditing)
{
    Launch();
    AppearancePanelController& panel = ShowAppearance();
    QTest::mouseClick(panel.CaretWell, Qt::LeftButton);
    // Emitting the editor's WillBecomeFirstResponder signal is enough to end the editing.
    Q_EMIT app.TextView->WillBecomeFirstResponder();
    EXPECT_EQ(panel.ActiveWell, nullptr);

    QTest::mouseClick(panel.CaretWell, Qt::LeftButton);
    // A WindowActivate event sent to the note window ends it the same way.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(app.Window, &activate);
    EXPECT_EQ(panel.ActiveWell, nullptr);
    EXPECT_FALSE(panel.CaretWell->IsActive());
}

TEST_F(LookPanels, ResetBringsBackTheThemeColoursAndLeavesTheRestAlone)
{
    QLocale::setDefault(QLocale::c());
    Settings::SetThemeName(QStringLiteral("Dracula"));
    Settings::SetWindowOpacity(0.5f);
    Settings::SetLineSpacing(1.1f);
    Settings::SetHighlightCurrentLine(true);
    // Every override gets the same green so that the reset's effect on each key shows.
    for (const QLatin1StringView key : kOverrideKeys)
        Settings::SaveColor(Color::Rgba(0.1f, 0.9f, 0.1f, 1), key);
    Launch();
    const Theme& dracula = *ThemeService::Find(QStringLiteral("Dracula"));
    AppearancePanelController& panel = ShowAppearance();
    // A well is active before the reset, to show that the reset keeps it active and the colour
    // panel open.
    QTest::mouseClick(panel.BackgroundWell, Qt::LeftButton);

    // The test expects the first QPushButton found in the panel window to be the reset button.
    QPushButton* reset = panel.Window->findChild<QPushButton*>();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), "Reset to Theme Colors");
    QTest::mouseClick(reset, Qt::LeftButton);

    // The reset clears all five overrides and fills the wells and the editor with Dracula's
    // colours. Opacity, spacing, highlight, the active well and the theme name stay as they were.
    const Color themeColors[] = {dracula.Background, dracula.Text, dracula.Caret, dracula.Selection,
                                 dracula.LineHighlight};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(Saved(kOverrideKeys[i])) << kOverrideKeys[i].data();
        EXPECT_EQ(Wells(panel)[i]->Color(), themeColors[i].ToQColor()) << kOverrideKeys[i].data();
    }
    EXPECT_EQ(app.TextView->palette().color(QPalette::Base), dracula.Background.ToQColor());
    EXPECT_EQ(app.TextView->CaretColor, dracula.Caret.ToQColor());
    EXPECT_DOUBLE_EQ(app.Window->Opacity(), 0.5);
    EXPECT_EQ(panel.OpacityValueLabel->text(), "50.0%");
    EXPECT_EQ(Settings::LineSpacing(), 1.1f);
    EXPECT_EQ(panel.LineSpacingValueLabel->text(), "1.10×");
    EXPECT_TRUE(panel.HighlightCheckbox->isChecked());
    EXPECT_EQ(panel.ActiveWell, panel.BackgroundWell);
    EXPECT_TRUE(ColorPanel::Shared().IsVisible());
    EXPECT_EQ(Settings::ThemeName(), "Dracula");
}

TEST_F(LookPanels, ReopeningLoadsAfreshKeepsThePlaceAndSubscribesOnce)
{
    Launch();
    const std::size_t observers = ColorPanel::Shared().ObserverCount();
    AppearancePanelController& panel = ShowAppearance();
    ShowAppearance();
    // Two shows in a row add a single observer: showing a window that is already shown does not
    // subscribe again.
    EXPECT_EQ(ColorPanel::Shared().ObserverCount(), observers + 1);
    QTest::mouseClick(panel.CaretWell, Qt::LeftButton);
    const std::size_t monitors = EventMonitor::Count();
    // Moved by (37, 21) so the reopen can show that the position is kept.
    panel.Window->move(panel.Window->pos() + QPoint(37, 21));
    const QPoint moved = panel.Window->pos();

    // Closing drops the observer and the click monitor added by the caret-well click, and clears
    // all four handles.
    panel.Window->close();
    EXPECT_FALSE(panel.Window->isVisible());
    EXPECT_EQ(ColorPanel::Shared().ObserverCount(), observers);
    EXPECT_EQ(EventMonitor::Count(), monitors - 1);
    EXPECT_FALSE(panel.ClickMonitor || panel.ColorPanelObserver || panel.MainWindowKeyObserver ||
                 panel.FirstResponderHandler);
    // Closing leaves the active well as it was.
    EXPECT_EQ(panel.ActiveWell, panel.CaretWell);

    // Changed while the window is closed, so the reopen has to read the settings again rather than
    // keep the old slider value.
    Settings::SetLineSpacing(1.2f);
    ShowAppearance();
    EXPECT_EQ(panel.Window->pos(), moved);
    EXPECT_EQ(float(panel.LineSpacingSlider->DoubleValue()), 1.2f);
    EXPECT_EQ(ColorPanel::Shared().ObserverCount(), observers + 1);
    // Reopening subscribes again, exactly once, and recreates the key-window observer and the
    // first-responder handler.
    EXPECT_TRUE(panel.MainWindowKeyObserver && panel.FirstResponderHandler);
}

// Escape and Ctrl+W close each window as its close button does, from whichever control has the
// focus; what was set in it stays set.
TEST_F(LookPanels, EscapeAndCtrlWCloseBothWindowsAndLeaveWhatWasSet)
{
    Launch();
    const std::size_t observers = ColorPanel::Shared().ObserverCount();
    // Both keys go to a focused control rather than to the window, to show the close works from
    // inside it.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_W, Qt::ControlModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        AppearancePanelController& appearance = ShowAppearance();
        ASSERT_TRUE(QTest::qWaitForWindowActive(appearance.Window.get()));
        // Home first, giving a value, 5% opacity, that the close has to keep.
        QTest::keyClick(appearance.OpacitySlider, Qt::Key_Home);
        QTest::keyClick(appearance.OpacitySlider, key, modifiers);
        EXPECT_FALSE(appearance.Window->isVisible());
        EXPECT_FALSE(appearance.ColorPanelObserver || appearance.MainWindowKeyObserver);
        EXPECT_EQ(Settings::WindowOpacity(), 0.05f);
        EXPECT_FLOAT_EQ(float(app.Window->Opacity()), 0.05f);

        TitleBarGradientPanelController& gradient = ShowGradient();
        ASSERT_TRUE(QTest::qWaitForWindowActive(gradient.Window.get()));
        // An end colour is picked before the key; the close keeps the Custom style, the saved end
        // and the view's end.
        QTest::mouseClick(gradient.EndWell, Qt::LeftButton);
        UserPicks(QColor(90, 10, 10));
        QTest::keyClick(gradient.StartWell, key, modifiers);
        EXPECT_FALSE(gradient.Window->isVisible());
        // Once both windows are closed, neither leaves an observer on the shared panel.
        EXPECT_EQ(ColorPanel::Shared().ObserverCount(), observers);
        EXPECT_EQ(Settings::TitleBarGradientName(), "Custom");
        EXPECT_EQ(Saved(Settings::CustomTitleBarEndKey), Color::FromQColor(QColor(90, 10, 10)));
        EXPECT_EQ(app.GradientView->CurrentColors().second, QColor(90, 10, 10));
    }
}

// Each show sets alpha on the shared panel: on for Customize Theme, off for the gradient window,
// so the last one shown wins.
TEST_F(LookPanels, TheWindowShownLastDecidesWhetherThePanelOffersAlpha)
{
    Launch();
    ShowAppearance();
    EXPECT_TRUE(ColorPanel::Shared().ShowsAlpha());
    ShowGradient();
    EXPECT_FALSE(ColorPanel::Shared().ShowsAlpha());
    ShowAppearance();
    EXPECT_TRUE(ColorPanel::Shared().ShowsAlpha());
}

TEST_F(LookPanels, CustomStartsFromThePresetShownAndLooksTheSame)
{
    Launch();
    // Ocean is applied first so that the custom window has a preset to start from.
    Item(app.TitleBarMenu, "Ocean")->trigger();
    Drain();
    const TitleBarGradientPreset& ocean = *TitleBarGradientService::Find(QStringLiteral("Ocean"));
    const auto shown = app.GradientView->CurrentColors();
    ASSERT_EQ(shown, Pair(ocean.Start->ToQColor(), ocean.End->ToQColor()));

    // Opening Custom… copies the shown preset into the wells and the custom settings, switches the
    // name to Custom and checks only Custom…, while the view looks exactly as before.
    TitleBarGradientPanelController& panel = ShowGradient();
    EXPECT_EQ(panel.StartWell->Color(), ocean.Start->ToQColor());
    EXPECT_EQ(panel.EndWell->Color(), ocean.End->ToQColor());
    EXPECT_EQ(Settings::TitleBarGradientName(), "Custom");
    EXPECT_EQ(Saved(Settings::CustomTitleBarStartKey), ocean.Start);
    EXPECT_EQ(Saved(Settings::CustomTitleBarEndKey), ocean.End);
    EXPECT_EQ(app.GradientView->CurrentColors(), shown);
    EXPECT_TRUE(app.Window->TitleBarAppearsTransparent());
    EXPECT_EQ(CheckedTitleBarStyles(), QStringList{"Custom…"});
    EXPECT_TRUE(panel.Window->isVisible());

    // Closing without touching a well keeps the custom style.
    panel.Window->close();
    EXPECT_EQ(Settings::TitleBarGradientName(), "Custom");
    EXPECT_EQ(app.GradientView->CurrentColors(), shown);
}

TEST_F(LookPanels, StylesWithoutColoursStartFromTheSavedOrTheFixedColours)
{
    // The fixed colours used when a style has none. A saved end replaces only the fixed end.
    const QColor fixedStart = QColor::fromRgbF(0.13f, 0.59f, 0.95f, 1.0f);
    const QColor fixedEnd = QColor::fromRgbF(0.61f, 0.15f, 0.69f, 1.0f);
    const Color savedEnd = Color::Rgba(0.2f, 0.3f, 0.4f, 1);
    struct Case
    {
        const char* style;
        bool endSaved;
        QColor start;
        QColor end;
    };
    const Case cases[] = {
        {"None", false, fixedStart, fixedEnd},
        {"Default", false, fixedStart, fixedEnd},
        {"Default", true, fixedStart, savedEnd.ToQColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + (c.endSaved ? " with a saved end" : ""));
        // The defaults are cleared every round, so an end saved by one case does not reach the
        // next.
        Platform::Defaults::Standard().Clear();
        if (c.endSaved)
            Settings::SaveColor(savedEnd, Settings::CustomTitleBarEndKey);
        // A standalone window and view with no launched app, so only the style applied here
        // decides the starting colours.
        Platform::TitledWindow window;
        UI::TitleBarGradientView view(window.ContentView());
        TitleBarGradientService::Apply(TitleBarGradientService::Find(QString::fromLatin1(c.style)),
                                       view, &window);
        // None and Default both leave the view without a start colour, which makes the panel fall
        // back.
        ASSERT_FALSE(view.CurrentColors().first);

        TitleBarGradientPanelController panel(view, window);
        // Showing applies the starting colours at once: the view shows them, the title bar turns
        // transparent, the style becomes Custom and the start is saved.
        panel.ShowWithCurrentColors();
        EXPECT_EQ(panel.StartWell->Color(), c.start);
        EXPECT_EQ(panel.EndWell->Color(), c.end);
        EXPECT_EQ(view.CurrentColors(), Pair(c.start, c.end));
        EXPECT_TRUE(window.TitleBarAppearsTransparent());
        EXPECT_EQ(Settings::TitleBarGradientName(), "Custom");
        // Stored as given, not as the well's 16 bits a channel hold it.
        EXPECT_EQ(Saved(Settings::CustomTitleBarStartKey), Color::Rgba(0.13f, 0.59f, 0.95f, 1));
        panel.Window->close();
    }
}

TEST_F(LookPanels, EveryColourPanelChangeReachesAnOpenGradientWindowOnceAndNoneAfterItCloses)
{
    Launch();
    const std::size_t observers = ColorPanel::Shared().ObserverCount();
    int applied = 0;
    TitleBarGradientPanelController& gradient = ShowGradient();
    // The controller's own OnApplied is wrapped and still called, so every applied change is
    // counted without changing what it does.
    const auto checkCustom = gradient.OnApplied;
    gradient.OnApplied = [&] {
        ++applied;
        checkCustom();
    };
    // Showing the open window again applies once more and adds no observer.
    ShowGradient();
    ASSERT_EQ(applied, 1);
    EXPECT_EQ(ColorPanel::Shared().ObserverCount(), observers + 1);

    // Both windows open: a preset chosen meanwhile gives way to the custom style at the next
    // change made for a well of the "Customize Theme" window.
    AppearancePanelController& appearance = ShowAppearance();
    // A preset chosen from the menu while the custom window is open.
    Item(app.TitleBarMenu, "Amethyst")->trigger();
    Drain();
    ASSERT_EQ(Settings::TitleBarGradientName(), "Amethyst");
    // A pick for a Customize Theme well also runs the gradient window's apply, which brings the
    // style back to Custom.
    QTest::mouseClick(appearance.BackgroundWell, Qt::LeftButton);
    UserPicks(QColor(40, 50, 60));
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(Settings::TitleBarGradientName(), "Custom");
    EXPECT_EQ(CheckedTitleBarStyles(), QStringList{"Custom…"});
    EXPECT_EQ(Saved(Settings::CustomBackgroundKey), Color::FromQColor(QColor(40, 50, 60)));

    // A change for a gradient well.
    QTest::mouseClick(gradient.EndWell, Qt::LeftButton);
    UserPicks(QColor(90, 10, 10));
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(Saved(Settings::CustomTitleBarEndKey), Color::FromQColor(QColor(90, 10, 10)));
    EXPECT_EQ(app.GradientView->CurrentColors().second, QColor(90, 10, 10));

    // After the close, picks no longer reach the gradient window; only the appearance window's
    // observer is left.
    gradient.Window->close();
    UserPicks(QColor(1, 1, 1));
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(ColorPanel::Shared().ObserverCount(), observers + 1) << "the appearance window's";
    // Reopening applies again and subscribes once more.
    ShowGradient();
    EXPECT_EQ(applied, 4);
    EXPECT_EQ(ColorPanel::Shared().ObserverCount(), observers + 2);
}

} // namespace

namespace {

// A stored colour text that no panel may change unless the user picks another colour.
struct StoredColour
{
    // name labels the instance in test names; text is written raw into the defaults store.
    const char* name;
    const char* text;
};

// Prints only the name, so gtest shows a label instead of the struct's bytes.
void PrintTo(const StoredColour& c, std::ostream* os)
{
    *os << c.name;
}

// Parameterised by a StoredColour, reusing the launch and teardown of LookPanels.
class StoredColours : public LookPanels, public ::testing::WithParamInterface<StoredColour>
{
protected:
    // Reads the raw stored text rather than a parsed Color, so any rewrite of the text is caught.
    static std::optional<QString> Text(QLatin1StringView key)
    {
        return Platform::Defaults::Standard().String(key);
    }
};

} // namespace

TEST_P(StoredColours, ComeBackExactlyAsStoredFromBothPanels)
{
    const QString text = QString::fromLatin1(GetParam().text);
    Settings::SetThemeName(QStringLiteral("Nord"));
    // The same raw text goes to the selection override and both custom title bar colours, without
    // SaveColor.
    Platform::Defaults::Standard().SetString(Settings::CustomSelectionKey, text);
    Settings::SetTitleBarGradientName(QStringLiteral("Custom"));
    Platform::Defaults::Standard().SetString(Settings::CustomTitleBarStartKey, text);
    Platform::Defaults::Standard().SetString(Settings::CustomTitleBarEndKey, text);
    Launch();

    AppearancePanelController& panel = ShowAppearance();
    QTest::mouseClick(panel.SelectionWell, Qt::LeftButton);
    ASSERT_EQ(panel.ActiveWell, panel.SelectionWell);
    // The slider move saves the active selection well. Its text must still read exactly as
    // written, even for values outside 0 to 1 or finer than a well's 16 bits.
    QTest::keyClick(panel.LineSpacingSlider, Qt::Key_Right);
    EXPECT_EQ(Text(Settings::CustomSelectionKey), text);
    panel.Window->close();

    // Showing the gradient window saves its start and end, which are likewise expected unchanged.
    TitleBarGradientPanelController& gradient = ShowGradient();
    EXPECT_EQ(Text(Settings::CustomTitleBarStartKey), text);
    EXPECT_EQ(Text(Settings::CustomTitleBarEndKey), text);
    gradient.Window->close();
}

// The lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(Texts, StoredColours,
                         ::testing::Values(StoredColour{"Tenths", "0.3,0.6,0.9,1"},
                                           StoredColour{"NearOneThird", "0.33333334,0.1,0.2,0.5"},
                                           StoredColour{"Tiny", "1E-05,0.30000764,1,0.7"},
                                           StoredColour{"BeyondTheUnitRange", "1.5,-0.25,0,1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookPanels, TheDefaultThemesSystemColoursAreNeverStored)
{
    Launch();
    AppearancePanelController& panel = ShowAppearance();
    // A slider move with the background well active, then the text well, stores nothing for
    // either. With the Default theme, those colours are system colours.
    for (ColorWell* well : {panel.BackgroundWell, panel.TextWell}) {
        QTest::mouseClick(well, Qt::LeftButton);
        ASSERT_EQ(panel.ActiveWell, well);
        QTest::keyClick(panel.OpacitySlider, Qt::Key_Left);
    }
    EXPECT_FALSE(Saved(Settings::CustomBackgroundKey));
    EXPECT_FALSE(Saved(Settings::CustomTextKey));
    // The Default theme still follows the palette.
    EXPECT_EQ(app.TextView->ShownLook.Background, Color::SystemTextBackground());
    EXPECT_EQ(app.TextView->ShownLook.Text, Color::SystemText());

    // A colour the user picks is stored.
    UserPicks(QColor(10, 20, 30));
    EXPECT_EQ(Saved(Settings::CustomTextKey), Color::FromQColor(QColor(10, 20, 30)));
}
