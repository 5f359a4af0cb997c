#pragma once

// A colour well: a small button showing a colour, its alpha over a checkerboard. Clicking it
// makes it the well that the shared colour panel edits (drawn with a highlighted rim while it
// is), shows the panel with its colour and then emits clicked(); while active it takes every
// colour the user picks in the panel. Disabling it ends the editing.

#include <QAbstractButton>
#include <QColor>

namespace Vellumory::Platform {

class ColorWell : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ColorWell(QWidget* parent = nullptr);
    ~ColorWell() override;

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    // Whether the shared colour panel edits this well.
    bool IsActive() const;
    // Stops the panel editing this well; the panel stays as it is.
    void Deactivate();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ColorPanel;
    // The panel hands over the colour the user picked.
    void TakeColor(const QColor& color);

    QColor color_ = Qt::white;
};

} // namespace Vellumory::Platform
