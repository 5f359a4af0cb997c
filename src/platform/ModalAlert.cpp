/*
 * Builds an application-modal alert on a QDialog: the setters only store texts, style, accessory
 * and titles, and RunModal lays the dialog out, runs it and maps its result to a button number. A
 * file-wide list of running dialogs lets StopModal end the innermost and IsRunning report any.
 * Work given to WhenNoneRuns while alerts run is queued; when the last one ends, each piece is
 * handed to PostToMainThread to go through WhenNoneRuns again, so it waits anew if another alert
 * runs by then.
 */
#include "platform/ModalAlert.h"

#include "platform/MainThread.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <vector>

namespace Vellumory::Platform {

namespace {

// The running alerts, innermost last, and the work waiting for all of them to end.
std::vector<QDialog*> running;
// Dialogs owned by their ModalAlert; each is pushed just before exec and erased as soon as exec
// returns.
std::vector<std::function<void()>> waiting;

constexpr int kTextWidth = 260;

QLabel* TextLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setMinimumWidth(kTextWidth);
    // Plain text, so markup in a message shows literally.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// The gap the style puts between two push buttons side by side; a style that names none keeps
// them a button margin apart.
int ButtonSpacing(const QStyle& style, const QWidget* dialog)
{
    int gap = style.layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal,
                                  nullptr, dialog);
    if (gap < 0)
        gap = style.pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, dialog);
    if (gap < 0)
        gap = style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, dialog);
    return gap;
}

} // namespace

ModalAlert::ModalAlert(QWidget* parent)
    : dialog_(std::make_unique<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint |
                                                    Qt::WindowTitleHint |
                                                    Qt::WindowCloseButtonHint))
{
    // Blocks every other window of the application, not only parent.
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setWindowTitle(QApplication::applicationDisplayName());
}

ModalAlert::~ModalAlert() = default;

void ModalAlert::SetMessageText(const QString& text)
{
    messageText_ = text;
}

void ModalAlert::SetInformativeText(const QString& text)
{
    informativeText_ = text;
}

void ModalAlert::SetAlertStyle(Style style)
{
    style_ = style;
}

void ModalAlert::SetAccessoryView(QWidget* view)
{
    // The alert owns its accessory, so a previous one is deleted; null just removes it.
    delete accessory_;
    accessory_ = view;
    if (view)
        view->setParent(dialog_.get());
}

void ModalAlert::AddButtonWithTitle(const QString& title)
{
    buttons_.push_back(title);
}

int ModalAlert::RunModal()
{
    QDialog* dialog = dialog_.get();
    // An alert needs a button to end it, so OK is added when none was.
    if (buttons_.empty())
        AddButtonWithTitle(QStringLiteral("OK"));

    auto* layout = new QGridLayout(dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(16);

    QStyle* style = dialog->style();
    const int iconSize = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, dialog);
    // Informational shows the application's window icon, falling back to the style's information
    // icon when none is set.
    QIcon icon = style_ == Warning    ? style->standardIcon(QStyle::SP_MessageBoxWarning)
                 : style_ == Critical ? style->standardIcon(QStyle::SP_MessageBoxCritical)
                                      : QApplication::windowIcon();
    if (icon.isNull())
        icon = style->standardIcon(QStyle::SP_MessageBoxInformation);
    auto* iconLabel = new QLabel(dialog);
    iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));
    iconLabel->setAlignment(Qt::AlignTop);
    layout->addWidget(iconLabel, 0, 0, 3, 1);

    // Only filled rows are counted, so an empty text leaves no gap.
    int row = 0;
    if (!messageText_.isEmpty()) {
        QLabel* message = TextLabel(messageText_, dialog);
        QFont bold = message->font();
        bold.setBold(true);
        message->setFont(bold);
        layout->addWidget(message, row++, 1);
    }
    if (!informativeText_.isEmpty())
        layout->addWidget(TextLabel(informativeText_, dialog), row++, 1);
    if (accessory_)
        layout->addWidget(accessory_, row++, 1);

    // The first button is the rightmost, as the buttons are added from the right, the style's
    // gap apart.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(ButtonSpacing(*style, dialog));
    buttonRow->addStretch(1);
    // Added last to first after the stretch: titles A, B, C read C B A, with A rightmost.
    for (int i = int(buttons_.size()) - 1; i >= 0; --i) {
        auto* button = new QPushButton(buttons_[std::size_t(i)], dialog);
        button->setObjectName(buttons_[std::size_t(i)]);
        // With autoDefault off on the others, Return chooses the first button even while another
        // has the focus.
        button->setDefault(i == 0);
        button->setAutoDefault(i == 0);
        // The title keeps the style's button margin clear on either side, beyond the room the
        // style gives it.
        button->setMinimumWidth(button->sizeHint().width() +
                                2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button));
        // With three buttons the first answers 1000 and the third 1002.
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [dialog, i] { dialog->done(FirstButtonReturn + i); });
        buttonRow->addWidget(button);
    }
    // At row 3 or lower, below the three rows the icon spans, across both columns.
    layout->addLayout(buttonRow, std::max(row, 3), 0, 1, 2);

    running.push_back(dialog);
    // exec answers the value given to done, or Rejected (0) for Escape and the close button.
    const int result = dialog->exec();
    std::erase(running, dialog);
    if (running.empty()) {
        // The queue is swapped out empty before its work is handed on, so later calls start a
        // fresh list.
        for (auto& work : std::exchange(waiting, {}))
            PostToMainThread([work = std::move(work)] { WhenNoneRuns(work); });
    }
    // Escape and the close button reject the dialog: the last button's answer.
    return result == QDialog::Rejected ? FirstButtonReturn + int(buttons_.size()) - 1 : result;
}

void ModalAlert::StopModal()
{
    // Its RunModal then answers StopResponse, as that value is not Rejected.
    if (!running.empty())
        running.back()->done(StopResponse);
}

bool ModalAlert::IsRunning()
{
    return !running.empty();
}

void ModalAlert::WhenNoneRuns(std::function<void()> work)
{
    if (running.empty())
        work();
    else
        waiting.push_back(std::move(work));
}

} // namespace Vellumory::Platform
