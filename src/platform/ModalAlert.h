#pragma once

// An application-modal alert: an icon, a message in bold, an informative text, an optional
// accessory widget and a row of buttons, the first added the default one and rightmost.
// RunModal runs a nested event loop until a button ends the alert, and answers which one as the
// platform numbers them; StopModal ends the running alert from inside that loop. Main thread
// only.

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace Vellumory::Platform {

class ModalAlert
{
public:
    enum Style
    {
        Warning = 0,
        Informational = 1,
        Critical = 2,
    };
    // RunModal's answer for the first button; the second and third follow.
    static constexpr int FirstButtonReturn = 1000;
    // RunModal's answer when StopModal ended the alert.
    static constexpr int StopResponse = -1000;

    // The alert is centred over parent, or on the screen without one.
    explicit ModalAlert(QWidget* parent = nullptr);
    ~ModalAlert();

    void SetMessageText(const QString& text);
    void SetInformativeText(const QString& text);
    void SetAlertStyle(Style style);
    // Shown between the texts and the buttons; the alert takes ownership.
    void SetAccessoryView(QWidget* view);
    // Return chooses the first button; Escape and the window's close button choose the last.
    void AddButtonWithTitle(const QString& title);

    int RunModal();

    // Ends the innermost running alert, whose RunModal answers StopResponse. Does nothing when
    // no alert runs.
    static void StopModal();
    static bool IsRunning();
    // Runs work now when no alert runs, else as soon as the last running one has ended.
    static void WhenNoneRuns(std::function<void()> work);

    // The dialog that shows the alert, for whoever needs to find it.
    QDialog* Dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QDialog> dialog_;
    Style style_ = Informational;
    QString messageText_;
    QString informativeText_;
    QWidget* accessory_ = nullptr;
    std::vector<QString> buttons_;
};

} // namespace Vellumory::Platform
