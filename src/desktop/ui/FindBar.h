#pragma once

// The editor's find bar: a strip across the top of the editor with a search field, previous and
// next buttons and "Done", and on demand a replace field with "Replace" and "All". It searches
// as the user types (ignoring case, wrapping round the end of the note), shows in the search
// field when nothing is found, and answers the find items of the Edit menu by their text-finder
// action codes. Keys typed in the bar stay in the bar: Tab and Shift+Tab move between its own
// fields and buttons, and no key reaches the note.

#include <QList>
#include <QPalette>
#include <QWidget>

class QLineEdit;
class QTextCursor;

namespace Vellumory::Desktop::UI {

class BlockCaretTextView;

class FindBar : public QWidget
{
    Q_OBJECT
public:
    // The text-finder action codes that the find items carry as their tags.
    enum TextFinderAction
    {
        ShowFindInterface = 1,
        NextMatch = 2,
        PreviousMatch = 3,
        ShowReplaceInterface = 12,
    };

    // Lives inside the editor, hidden until asked for.
    explicit FindBar(BlockCaretTextView& textView);

    // Unknown codes do nothing.
    void PerformTextFinderAction(int tag);

    // Hides the bar and gives the editor the keyboard focus back.
    void Close();

    bool IsReplaceShown() const;
    // Whether the last search found nothing; the search field then shows the warning look.
    bool IsNothingFound() const;
    QLineEdit* FindField() const { return findField_; }
    QLineEdit* ReplaceField() const { return replaceField_; }

    // The bar's colours for an editor's palette: the note's background and text, the fields a
    // shade apart, the selection colours of the desktop's palette.
    static QPalette PaletteFor(const QPalette& editor, const QPalette& desktop);

    // Replaces the selected match and selects the next one; replaces every match in one edit.
    void Replace();
    void ReplaceAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowInterface(bool withReplace);
    void FindIncrementally();
    void FindNext(bool backward);
    bool SelectionIsMatch() const;
    // Selects the match, or, when there is none, leaves the caret at the start of the selection
    // and shows that nothing was found.
    void Select(const QTextCursor& match);
    // The one place where the search field takes or drops its warning look: the "nothingFound"
    // property, which styles can match, and a warning tint of the field's base colour.
    void ShowNothingFound(bool nothingFound);
    void Place();
    void FollowEditorColors();

    BlockCaretTextView& textView_;
    // The editor's viewport, kept so that events reaching it while the editor is destroyed
    // never call into the editor.
    QWidget* textArea_;
    QLineEdit* findField_;
    QLineEdit* replaceField_;
    QWidget* replaceRow_;
    // The bar's fields and buttons in the order Tab visits them.
    QList<QWidget*> tabOrder_;
};

} // namespace Vellumory::Desktop::UI
