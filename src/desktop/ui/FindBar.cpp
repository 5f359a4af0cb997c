#include "desktop/ui/FindBar.h"

#include "desktop/ui/BlockCaretTextView.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace Vellumory::Desktop::UI {

namespace {

// The buttons take the focus by Tab only, so that a click leaves it in the field being typed in.
QToolButton* ArrowButton(Qt::ArrowType arrow)
{
    auto* button = new QToolButton;
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QPushButton* TextButton(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// A warning tint of a base colour that stays readable with the text colour of a light or a dark
// palette.
QColor WarningTint(const QColor& base)
{
    constexpr float Share = 0.35f;
    const QColor warning(Qt::red);
    return QColor::fromRgbF(base.redF() + (warning.redF() - base.redF()) * Share,
                            base.greenF() + (warning.greenF() - base.greenF()) * Share,
                            base.blueF() + (warning.blueF() - base.blueF()) * Share);
}

} // namespace

FindBar::FindBar(BlockCaretTextView& textView)
    : QWidget(&textView), textView_(textView), textArea_(textView.viewport()),
      findField_(new QLineEdit), replaceField_(new QLineEdit), replaceRow_(new QWidget)
{
    setAutoFillBackground(true);
    // The bar has the desktop's font, not the note's, and the note's colours.
    QFont font = QApplication::font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    setFont(font);
    FollowEditorColors();
    findField_->setPlaceholderText(QStringLiteral("Find"));
    replaceField_->setPlaceholderText(QStringLiteral("Replace"));

    auto* previous = ArrowButton(Qt::LeftArrow);
    auto* next = ArrowButton(Qt::RightArrow);
    auto* done = TextButton(QStringLiteral("Done"));
    auto* replace = TextButton(QStringLiteral("Replace"));
    auto* all = TextButton(QStringLiteral("All"));

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findField_, 1);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    findRow->addWidget(done);

    auto* replaceLayout = new QHBoxLayout(replaceRow_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->addWidget(replaceField_, 1);
    replaceLayout->addWidget(replace);
    replaceLayout->addWidget(all);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 4, 6, 5);
    rows->setSpacing(4);
    rows->addLayout(findRow);
    rows->addWidget(replaceRow_);

    tabOrder_ = {findField_, previous, next, done, replaceField_, replace, all};

    connect(findField_, &QLineEdit::textEdited, this, &FindBar::FindIncrementally);
    connect(replaceField_, &QLineEdit::returnPressed, this, &FindBar::Replace);
    connect(previous, &QToolButton::clicked, this, [this] { FindNext(true); });
    connect(next, &QToolButton::clicked, this, [this] { FindNext(false); });
    connect(done, &QPushButton::clicked, this, &FindBar::Close);
    connect(replace, &QPushButton::clicked, this, &FindBar::Replace);
    connect(all, &QPushButton::clicked, this, &FindBar::ReplaceAll);

    findField_->installEventFilter(this);
    // The text area changes size with the editor and as its scroll bar comes and goes.
    textArea_->installEventFilter(this);
    // The theme comes to the editor as a new palette.
    textView_.installEventFilter(this);
    hide();
}

void FindBar::PerformTextFinderAction(int tag)
{
    switch (tag) {
    case ShowFindInterface:
        ShowInterface(false);
        break;
    case ShowReplaceInterface:
        ShowInterface(true);
        break;
    case NextMatch:
    case PreviousMatch:
        if (findField_->text().isEmpty())
            ShowInterface(IsReplaceShown());
        else
            FindNext(tag == PreviousMatch);
        break;
    default:
        break;
    }
}

bool FindBar::IsReplaceShown() const
{
    return !isHidden() && !replaceRow_->isHidden();
}

bool FindBar::IsNothingFound() const
{
    return findField_->property("nothingFound").toBool();
}

void FindBar::ShowInterface(bool withReplace)
{
    replaceRow_->setVisible(withReplace);
    // The clear button's icon is drawn by the style, at a cost the launch need not pay.
    findField_->setClearButtonEnabled(true);
    show();
    raise();
    Place();
    findField_->setFocus(Qt::ShortcutFocusReason);
    findField_->selectAll();
}

void FindBar::Close()
{
    hide();
    Place();
    textView_.setFocus(Qt::OtherFocusReason);
}

void FindBar::FindIncrementally()
{
    const QString text = findField_->text();
    if (text.isEmpty()) {
        ShowNothingFound(false);
        return;
    }
    // Typing on refines the match where it stands, so the search starts at the selection.
    QTextDocument* document = textView_.document();
    QTextCursor match = document->find(text, textView_.textCursor().selectionStart());
    if (match.isNull())
        match = document->find(text, 0);
    Select(match);
}

void FindBar::FindNext(bool backward)
{
    const QString text = findField_->text();
    if (text.isEmpty())
        return;
    QTextDocument* document = textView_.document();
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor match = document->find(text, textView_.textCursor(), flags);
    if (match.isNull()) {
        QTextCursor wrapped(document);
        wrapped.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        match = document->find(text, wrapped, flags);
    }
    Select(match);
}

bool FindBar::SelectionIsMatch() const
{
    const QString selected = textView_.textCursor().selectedText();
    return !selected.isEmpty() && selected.compare(findField_->text(), Qt::CaseInsensitive) == 0;
}

void FindBar::Select(const QTextCursor& match)
{
    ShowNothingFound(match.isNull());
    if (!match.isNull()) {
        textView_.setTextCursor(match);
        return;
    }
    // No match is current: the earlier one no longer shows as if it were.
    const TextRange selection = textView_.SelectedRange();
    textView_.SetSelectedRange({selection.Location, 0});
}

void FindBar::ShowNothingFound(bool nothingFound)
{
    findField_->setProperty("nothingFound", nothingFound);
    if (!nothingFound) {
        // The field takes the bar's palette again.
        findField_->setPalette(QPalette());
        return;
    }
    QPalette palette = this->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, WarningTint(palette.color(group, QPalette::Base)));
    }
    findField_->setPalette(palette);
}

void FindBar::Replace()
{
    if (findField_->text().isEmpty())
        return;
    if (SelectionIsMatch()) {
        QTextCursor cursor = textView_.textCursor();
        cursor.insertText(replaceField_->text());
        textView_.setTextCursor(cursor);
    }
    FindNext(false);
}

void FindBar::ReplaceAll()
{
    const QString text = findField_->text();
    if (text.isEmpty())
        return;
    QTextDocument* document = textView_.document();
    QTextCursor edit(document);
    QTextCursor match = document->find(text, 0);
    ShowNothingFound(match.isNull());
    if (match.isNull())
        return;
    // One edit, so one undo takes every replacement back.
    edit.beginEditBlock();
    while (!match.isNull()) {
        edit.setPosition(match.selectionStart());
        edit.setPosition(match.selectionEnd(), QTextCursor::KeepAnchor);
        edit.insertText(replaceField_->text());
        // Searching on after the inserted text never finds a match inside it.
        match = document->find(text, edit);
    }
    edit.endEditBlock();
    textView_.setTextCursor(edit);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textArea_ && event->type() == QEvent::Resize) {
        Place();
    } else if (watched == &textView_ && event->type() == QEvent::PaletteChange) {
        FollowEditorColors();
    } else if (watched == findField_ && event->type() == QEvent::KeyPress) {
        // Return finds the next match, Shift+Return the previous one.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FindNext(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    // Keys that the fields and buttons leave (Up, Down, the page keys) would otherwise go on to
    // the editor, the bar's parent, and move its caret or edit the note.
    event->accept();
}

bool FindBar::focusNextPrevChild(bool next)
{
    // Qt would hand Tab on to the editor, which keeps Tab for typing, so the field would pass it
    // to the note. The bar moves the focus round its own fields and buttons instead.
    QList<QWidget*> shown;
    for (QWidget* widget : tabOrder_) {
        if (widget->isVisibleTo(this))
            shown.append(widget);
    }
    const qsizetype current = shown.indexOf(QApplication::focusWidget());
    const qsizetype count = shown.size();
    const qsizetype target = current < 0 ? 0 : (current + (next ? 1 : count - 1)) % count;
    shown[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QPalette FindBar::PaletteFor(const QPalette& editor, const QPalette& desktop)
{
    const QColor background = editor.color(QPalette::Active, QPalette::Base);
    const QColor text = editor.color(QPalette::Active, QPalette::Text);
    const auto toward = [&](double share) {
        const auto mix = [share](float a, float b) { return float(a + (b - a) * share); };
        return QColor::fromRgbF(mix(background.redF(), text.redF()),
                                mix(background.greenF(), text.greenF()),
                                mix(background.blueF(), text.blueF()));
    };
    QColor placeholder = text;
    placeholder.setAlphaF(0.5f);

    // The fields keep the desktop's selection colours: the note's own selection is an overlay
    // that the editor draws, and its palette has none.
    QPalette palette = desktop;
    palette.setColor(QPalette::Window, toward(0.06));
    palette.setColor(QPalette::Base, toward(0.12));
    palette.setColor(QPalette::AlternateBase, toward(0.16));
    palette.setColor(QPalette::Button, toward(0.16));
    palette.setColor(QPalette::Light, toward(0.26));
    palette.setColor(QPalette::Midlight, toward(0.2));
    palette.setColor(QPalette::Mid, toward(0.3));
    palette.setColor(QPalette::Dark, toward(0.4));
    palette.setColor(QPalette::Shadow, toward(0.5));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        palette.setColor(role, text);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    palette.setResolveMask(~QPalette::ResolveMask(0));
    return palette;
}

void FindBar::FollowEditorColors()
{
    setPalette(PaletteFor(textView_.palette(), QApplication::palette()));
    ShowNothingFound(IsNothingFound());
}

void FindBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void FindBar::Place()
{
    // The bar lies right above the text area, as wide as it.
    const int height = isHidden() ? 0 : sizeHint().height();
    textView_.setViewportMargins(0, height, 0, 0);
    const QRect area = textArea_->geometry();
    setGeometry(area.x(), area.y() - height, area.width(), height);
}

} // namespace Vellumory::Desktop::UI
