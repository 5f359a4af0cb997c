/*
 * Tests ThemeService's fixed colour table and how Apply and ApplyLineSpacing write a theme into an
 * editor, a scroll view and a window. Colours are built with the C, Ca and Lh helpers, and themes
 * are looked up by exact name with Find. The ThemeApply fixture owns one BlockCaretTextView and
 * one TitledWindow and reapplies themes to them. The tests check which palette roles and editor
 * fields change, which stay as they are, and that a theme's Default entry follows the application
 * palette. The line-spacing tests check that changing the spacing never counts as an edit of the
 * note.
 */
#include "desktop/sys/ThemeService.h"

#include "desktop/ui/BlockCaretTextView.h"
#include "desktop/ui/LineHeightLayout.h"
#include "platform/TitledWindow.h"

#include <QApplication>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using Vellumory::Desktop::Sys::Color;
using Vellumory::Desktop::Sys::ColorOverrides;
using Vellumory::Desktop::Sys::Theme;
using Vellumory::Desktop::Sys::ThemeService;
using Vellumory::Desktop::UI::BlockCaretTextView;
using Vellumory::Desktop::UI::LineHeightLayout;
using Vellumory::Platform::TitledWindow;

namespace {

// Looks a theme up by its Latin-1 name and records a test failure naming it when Find returns
// nothing.
const Theme& Named(const char* name)
{
    const Theme* theme = ThemeService::Find(QString::fromLatin1(name));
    EXPECT_NE(theme, nullptr) << name;
    return *theme;
}

// C divides each byte by 255 in float with alpha 1, so 128 becomes 128/255 ≈ 0.502. Ca takes the
// alpha as given. Lh always uses alpha 0.1.
TEST(ThemeService, BuildersDivideChannelBytesInSinglePrecision)
{
    EXPECT_EQ(ThemeService::C(255, 128, 0), Color::Rgba(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(ThemeService::Ca(1, 2, 3, 0.35f),
              Color::Rgba(1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 0.35f));
    EXPECT_EQ(ThemeService::Lh(0x80, 0x80, 0x80),
              Color::Rgba(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.1f));
}

// The order is the menu order, so each index is checked against the list. The set then confirms
// that all 31 names are distinct.
TEST(ThemeService, TableHoldsThe31ThemesInMenuOrder)
{
    const QStringList expected = {"Default",
                                  "Ayu Dark",
                                  "Ayu Light",
                                  "Catppuccin Latte",
                                  "Catppuccin Mocha",
                                  "Cobalt2",
                                  "Dracula",
                                  "Everforest Dark",
                                  "Forest",
                                  "GitHub Light",
                                  "Gruvbox Dark",
                                  "Gruvbox Light",
                                  "Material Dark",
                                  "Material Light",
                                  "Midnight",
                                  "Monokai",
                                  "Night Owl",
                                  "Nord",
                                  "Ocean",
                                  "One Dark",
                                  "Palenight",
                                  "Paper",
                                  "Rose Pine",
                                  "Soft Era",
                                  "Solarized Dark",
                                  "Solarized Light",
                                  "Sunset",
                                  "Tokyo Night",
                                  "Tomorrow Night",
                                  "VelmOrange",
                                  "Zenburn"};
    const auto themes = ThemeService::Themes();
    ASSERT_EQ(themes.size(), 31u);
    QSet<QString> names;
    for (std::size_t i = 0; i < themes.size(); ++i) {
        EXPECT_EQ(themes[i].Name, expected[int(i)]);
        names.insert(themes[i].Name);
    }
    EXPECT_EQ(names.size(), 31);
}

TEST(ThemeService, SpotChecksOfTheTable)
{
    // Entry 0, Default, takes its background and text from the system colours, but its caret,
    // selection and line highlight are fixed values.
    const Theme& standard = ThemeService::Themes()[0];
    EXPECT_EQ(standard.Background, Color::SystemTextBackground());
    EXPECT_EQ(standard.Text, Color::SystemText());
    EXPECT_EQ(standard.Caret, Color::Rgba(0.5f, 0.8f, 1.0f, 0.6f));
    EXPECT_EQ(standard.Selection, ThemeService::Ca(0x00, 0x70, 0xCC, 0.35f));
    EXPECT_EQ(standard.LineHighlight, ThemeService::Lh(0x80, 0x80, 0x80));

    const Theme& midnight = Named("Midnight");
    EXPECT_EQ(midnight.Background, ThemeService::C(0x0D, 0x0D, 0x0D));
    EXPECT_EQ(midnight.Text, ThemeService::C(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(midnight.Caret, ThemeService::Ca(0xB4, 0xB4, 0xB4, 0.7f));
    EXPECT_EQ(midnight.Selection, ThemeService::Ca(0x50, 0x78, 0xDC, 0.35f));
    EXPECT_EQ(midnight.LineHighlight, ThemeService::Lh(0xB4, 0xB4, 0xB4));

    const Theme& velm = Named("VelmOrange");
    EXPECT_EQ(velm.Background, ThemeService::C(0x25, 0x2F, 0x3F));
    EXPECT_EQ(velm.Text, ThemeService::C(0xF4, 0x91, 0x4C));
    EXPECT_EQ(velm.Caret, ThemeService::Ca(0xBE, 0x19, 0x62, 0.7f));
    EXPECT_EQ(velm.Selection, ThemeService::Ca(0xBE, 0x19, 0x62, 0.35f));
    EXPECT_EQ(velm.LineHighlight, ThemeService::Lh(0xF4, 0x91, 0x4C));

    const Theme& sunset = Named("Sunset");
    EXPECT_EQ(sunset.Background, ThemeService::C(0x2D, 0x1B, 0x00));
    EXPECT_EQ(sunset.Text, ThemeService::C(0xFF, 0xD0, 0xA0));
    EXPECT_EQ(sunset.Caret, ThemeService::Ca(0xFF, 0x8C, 0x28, 0.7f));
    EXPECT_EQ(sunset.Selection, ThemeService::Ca(0xFF, 0x8C, 0x28, 0.3f));
    EXPECT_EQ(sunset.LineHighlight, ThemeService::Lh(0xFF, 0x8C, 0x28));

    const Theme& githubLight = Named("GitHub Light");
    EXPECT_EQ(githubLight.Selection, ThemeService::Ca(0x03, 0x66, 0xD6, 0.2f));
    EXPECT_EQ(Named("Zenburn").Selection, ThemeService::Ca(0xF0, 0xDF, 0xAF, 0.25f));
}

// Indices 17 and 29 are the positions of Nord and VelmOrange in the menu order checked above.
// Comparing by address requires Find to point into the same storage that Themes() exposes.
TEST(ThemeService, FindMatchesWholeNamesExactly)
{
    const auto themes = ThemeService::Themes();
    EXPECT_EQ(ThemeService::Find(QStringLiteral("Nord")), &themes[17]);
    EXPECT_EQ(ThemeService::Find(QStringLiteral("VelmOrange")), &themes[29]);
    EXPECT_EQ(ThemeService::Find(QStringLiteral("Default")), &themes[0]);
    // Matching is case-sensitive and does not trim, and both an empty and a null string find
    // nothing.
    for (const QString& name : {QStringLiteral("nord"), QStringLiteral("Nord "),
                                QStringLiteral(" Nord"), QStringLiteral(""), QString()}) {
        EXPECT_EQ(ThemeService::Find(name), nullptr) << name.toStdString();
    }
}

// Shares one editor and one window across a test, so each Apply call overwrites the colours set by
// the previous one.
class ThemeApply : public ::testing::Test
{
protected:
    // The editor is passed both as the text view and as the scroll view. By default it applies
    // full opacity and no overrides.
    void Apply(const Theme& theme, float opacity = 1, const ColorOverrides& overrides = {})
    {
        ThemeService::Apply(theme, overrides, editor, editor, window, opacity);
    }

    static QColor Base(const QWidget& widget) { return widget.palette().color(QPalette::Base); }
    static QColor Text(const QWidget& widget) { return widget.palette().color(QPalette::Text); }

    BlockCaretTextView editor;
    TitledWindow window;
};

// Each of the five roles takes the theme's colour. A second Apply that overrides only the caret
// leaves the other four exactly at Nord's values.
TEST_F(ThemeApply, EveryRoleTakesTheThemeColourUnlessOverridden)
{
    const Theme& nord = Named("Nord");
    Apply(nord);
    EXPECT_EQ(Base(editor), QColor(0x2E, 0x34, 0x40));
    EXPECT_EQ(Text(editor), QColor(0xEC, 0xEF, 0xF4));
    EXPECT_EQ(window.BackgroundColor(), QColor(0x2E, 0x34, 0x40));
    EXPECT_EQ(editor.CaretColor, nord.Caret.ToQColor());
    EXPECT_EQ(editor.SelectionColor, nord.Selection.ToQColor());
    EXPECT_EQ(editor.LineHighlightColor, nord.LineHighlight.ToQColor());

    const Color caret = Color::Rgba(1, 0, 0, 0.5f);
    ColorOverrides overrides;
    overrides.Caret = caret;
    Apply(nord, 1, overrides);
    EXPECT_EQ(editor.CaretColor, caret.ToQColor());
    EXPECT_EQ(Base(editor), QColor(0x2E, 0x34, 0x40));
    EXPECT_EQ(Text(editor), QColor(0xEC, 0xEF, 0xF4));
    EXPECT_EQ(editor.SelectionColor, nord.Selection.ToQColor());
    EXPECT_EQ(editor.LineHighlightColor, nord.LineHighlight.ToQColor());
}

// A separate QScrollArea here shows that the background goes to the scroll view's viewport as well
// as to the editor and the window.
TEST_F(ThemeApply, BackgroundReachesTextViewScrollViewAndWindow)
{
    QScrollArea scrollView;
    ColorOverrides overrides;
    overrides.Background = Color::Rgba(0.2f, 0.4f, 0.6f);
    const Color background = *overrides.Background;
    ThemeService::Apply(Named("Nord"), overrides, editor, scrollView, window, 1);
    EXPECT_EQ(Base(editor), background.ToQColor());
    EXPECT_EQ(Base(*scrollView.viewport()), background.ToQColor());
    EXPECT_EQ(window.BackgroundColor(), background.ToQColor());

    // What the user sees: the editor's viewport and the window are painted with it.
    editor.resize(200, 100);
    window.resize(200, 100);
    EXPECT_EQ(editor.viewport()->grab().toImage().pixelColor(150, 80), background.ToQColor());
    EXPECT_EQ(window.grab().toImage().pixelColor(150, 80), background.ToQColor());
}

// The window counts as opaque from an opacity of 0.99 upward, so 0.98 is already not opaque.
// Opacity() keeps the exact float, while windowOpacity() may differ by up to one step of 1/255.
TEST_F(ThemeApply, WindowIsOpaqueFromAnOpacityOf099)
{
    const struct
    {
        float opacity;
        bool opaque;
    } cases[] = {{1.0f, true}, {0.99f, true}, {0.98f, false}, {0.2f, false}};
    for (const auto& c : cases) {
        Apply(Named("Nord"), c.opacity);
        EXPECT_EQ(window.IsOpaque(), c.opaque) << c.opacity;
        EXPECT_EQ(static_cast<float>(window.Opacity()), c.opacity);
        EXPECT_NEAR(window.windowOpacity(), c.opacity, 1.0 / 255);
    }
    // A NaN opacity fails any comparison with 0.99 and is expected to leave the window not opaque.
    Apply(Named("Nord"), std::nanf(""));
    EXPECT_FALSE(window.IsOpaque());
}

// Sets a dark and then a light application palette, so Default must read the palette at Apply time
// rather than once. Text red is 255 minus base red, which gives 225 on the dark base and 5 on the
// light one. The original palette is put back at the end.
TEST_F(ThemeApply, DefaultFollowsTheSystemPaletteButKeepsItsFixedColours)
{
    const QPalette original = QApplication::palette();
    for (const QColor& base : {QColor(30, 30, 30), QColor(250, 250, 250)}) {
        QPalette system = original;
        system.setColor(QPalette::Base, base);
        system.setColor(QPalette::Text, QColor(255 - base.red(), 0, 0));
        QApplication::setPalette(system);

        Apply(ThemeService::Themes()[0]);
        EXPECT_EQ(Base(editor), base);
        EXPECT_EQ(Text(editor), QColor(255 - base.red(), 0, 0));
        EXPECT_EQ(window.BackgroundColor(), base);
        EXPECT_EQ(editor.CaretColor, QColor::fromRgbF(0.5f, 0.8f, 1.0f, 0.6f));
    }
    QApplication::setPalette(original);
}

// The Highlight role is made fully transparent so that the palette paints no selection of its own,
// and HighlightedText takes Dracula's text colour. The line-highlight flag and a 23-point font set
// beforehand survive the Apply.
TEST_F(ThemeApply, SelectionIsLeftToTheEditorAndNothingElseChanges)
{
    editor.HighlightCurrentLine = true;
    QFont font = editor.font();
    font.setPointSize(23);
    editor.setFont(font);

    Apply(Named("Dracula"));
    EXPECT_EQ(editor.palette().color(QPalette::Highlight).alpha(), 0);
    EXPECT_EQ(editor.palette().color(QPalette::HighlightedText), QColor(0xF8, 0xF8, 0xF2));
    EXPECT_TRUE(editor.HighlightCurrentLine);
    EXPECT_EQ(editor.font().pointSize(), 23);
}

// Only Base, Text, Highlight and HighlightedText are written. Window and WindowText keep the
// values they had before Apply.
TEST_F(ThemeApply, TheEditorsPaletteTakesBackgroundTextAndClearSelectionOnly)
{
    const QPalette before = editor.palette();
    Apply(Named("Nord"));
    const QPalette after = editor.palette();
    EXPECT_EQ(after.color(QPalette::Base), QColor(0x2E, 0x34, 0x40));
    EXPECT_EQ(after.color(QPalette::Text), QColor(0xEC, 0xEF, 0xF4));
    EXPECT_EQ(after.color(QPalette::Highlight).alpha(), 0);
    EXPECT_EQ(after.color(QPalette::HighlightedText), QColor(0xEC, 0xEF, 0xF4));
    EXPECT_EQ(after.color(QPalette::Window), before.color(QPalette::Window));
    EXPECT_EQ(after.color(QPalette::WindowText), before.color(QPalette::WindowText));
}

// The line spacing is a look: whatever the editor's history, applying it leaves the text, the
// undo and redo steps and the modified state as they are, and tells of no text change, which
// would save the note.
TEST(LineSpacing, IsNoEditOfTheNote)
{
    // Each case gives the editor a different history first: empty, loaded, typed into, or typed
    // into and undone.
    const struct
    {
        const char* name;
        std::function<void(BlockCaretTextView&)> before;
    } cases[] = {
        {"empty note", [](BlockCaretTextView&) {}},
        {"loaded note", [](BlockCaretTextView& view) { view.setPlainText("loaded\nnote"); }},
        {"after typing",
         [](BlockCaretTextView& view) {
             view.setPlainText("loaded\nnote");
             view.moveCursor(QTextCursor::End);
             QTest::keyClicks(&view, QStringLiteral("!"));
         }},
        {"after an undo",
         [](BlockCaretTextView& view) {
             QTest::keyClicks(&view, QStringLiteral("typed"));
             view.undo();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockCaretTextView view;
        c.before(view);
        QTextDocument* document = view.document();
        const QString text = view.toPlainText();
        const int undoSteps = document->availableUndoSteps();
        const int redoSteps = document->availableRedoSteps();
        const bool modified = document->isModified();
        // Counts textChanged signals from the moment after the history is set up, so only the
        // spacing calls below are measured.
        QSignalSpy changes(&view, &QPlainTextEdit::textChanged);

        // Three spacings are applied in turn. The layout must end on the last one, 1.1, showing
        // that each call replaces the previous value.
        for (const float spacing : {1.2f, 1.0f, 1.1f}) {
            ThemeService::ApplyLineSpacing(view, spacing);
        }

        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(view.toPlainText(), text);
        EXPECT_EQ(document->availableUndoSteps(), undoSteps);
        EXPECT_EQ(document->availableRedoSteps(), redoSteps);
        EXPECT_EQ(document->isModified(), modified);
        // The document's layout must be a LineHeightLayout, which is where the multiple is kept.
        const auto* layout = qobject_cast<LineHeightLayout*>(document->documentLayout());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->LineHeightMultiple(), 1.1f);
    }
}

TEST(LineSpacing, UndoTakesBackTheTypingAndKeepsTheSpacing)
{
    BlockCaretTextView view;
    view.setPlainText("note");
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, QStringLiteral("!"));
    ThemeService::ApplyLineSpacing(view, 1.2f);

    view.undo();
    EXPECT_EQ(view.toPlainText(), QStringLiteral("note"));
    EXPECT_FALSE(view.document()->isUndoAvailable());
    const auto* layout = qobject_cast<LineHeightLayout*>(view.document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->LineHeightMultiple(), 1.2f);
}

} // namespace
