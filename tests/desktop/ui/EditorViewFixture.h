#pragma once

#include "desktop/ui/BlockCaretTextView.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QTest>
#include <gtest/gtest.h>

// A shown, focused editor with a fixed-pitch font, black text on white, for tests that read its
// pixels or drive it with keys.
class EditorViewFixture : public ::testing::Test
{
protected:
    static inline const QColor White{255, 255, 255};
    static inline const QColor Red{255, 0, 0};
    static inline const QColor Blue{0, 0, 255};
    static inline const QColor Green{0, 160, 0};

    void ShowView(QSize size)
    {
        Dress(view, size);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus(Qt::OtherFocusReason);
    }

    // Gives an editor the font, colours and size of the tested view.
    static void Dress(QPlainTextEdit& editor, QSize size)
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(12);
        editor.setFont(font);
        QPalette palette = editor.palette();
        palette.setColor(QPalette::Base, White);
        palette.setColor(QPalette::Text, Qt::black);
        editor.setPalette(palette);
        editor.resize(size);
    }

    void SetText(const QString& text)
    {
        view.setPlainText(text);
        Settle();
    }

    // Lets posted work (the caret-visible step) and repaints run.
    static void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    Vellumory::Desktop::UI::BlockCaretTextView view;
};
