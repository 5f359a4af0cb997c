/*
 * A custom title bar laid out as close, minimize and zoom buttons, then an optional menu bar, the
 * title label and an optional trailing accessory. Its backdrop is the palette's window colour when
 * opaque, and the window background or an underlay gradient when transparent. UpdateForeground
 * asks that backdrop for one foreground that serves everything shown, or else colours each element
 * for its own span. It runs again whenever an element moves or resizes, or the title, the pieces
 * or the backdrop change. Menu titles take their colour at paint time through a proxy style.
 */
#include "platform/TitleBar.h"

#include "platform/ContrastChoice.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionMenuItem>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace Vellumory::Platform {

namespace {

// Layout positions: the three buttons, then the menu bar, the title and the accessory.
constexpr int kMenuBarIndex = 3;

// How strong the foreground stays while the window is inactive.
constexpr float kInactiveAlpha = 0.5f;

// Draws each title of a menu bar in the foreground chosen for what lies behind that title.
class MenuBarStyle : public QProxyStyle
{
public:
    // The base is a style made by name from the application's current style.
    explicit MenuBarStyle(std::function<QColor(const QRect&)> foregroundFor)
        : QProxyStyle(QApplication::style()->name()), foregroundFor_(std::move(foregroundFor))
    {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // qstyleoption_cast gives null when the option is not a menu item's, and then drawing
        // falls through unchanged.
        if (element != CE_MenuBarItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The copy leaves the caller's option as it was; item->rect is in the menu bar's
        // coordinates, and the callback maps it.
        QStyleOptionMenuItem recoloured(*item);
        TitleBar::SetForeground(recoloured.palette, foregroundFor_(item->rect));
        QProxyStyle::drawControl(element, &recoloured, painter, widget);
    }

private:
    std::function<QColor(const QRect&)> foregroundFor_;
};

} // namespace

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this)),
      windowBackground_(palette().color(QPalette::Window))
{
    layout_->setContentsMargins(6, 0, 6, 0);
    layout_->setSpacing(2);

    // The three buttons are added first, so they take positions 0 to 2; kMenuBarIndex 3 relies on
    // that order, and a menu bar inserted there goes before the title.
    connect(AddButton(QStringLiteral("CloseButton"), TitleBarButton::Glyph::Close),
            &QToolButton::clicked, this, [this] { window()->close(); });
    connect(AddButton(QStringLiteral("MinimizeButton"), TitleBarButton::Glyph::Minimize),
            &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    zoom_ = AddButton(QStringLiteral("ZoomButton"), TitleBarButton::Glyph::Zoom);
    connect(zoom_, &QToolButton::clicked, this, &TitleBar::ToggleZoom);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("TitleLabel"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout_->addWidget(title_, 1);
    // Watching the label makes its moves and resizes recompute the colours, since spans come from
    // geometry.
    Watch(title_);
    UpdateForeground();
}

TitleBarButton* TitleBar::AddButton(const QString& name, TitleBarButton::Glyph glyph)
{
    auto* button = new TitleBarButton(glyph, this);
    button->setObjectName(name);
    layout_->addWidget(button);
    Watch(button);
    return button;
}

void TitleBar::Watch(QWidget* element)
{
    element->installEventFilter(this);
}

void TitleBar::SetTitle(const QString& title)
{
    title_->setText(title);
    UpdateForeground();
}

void TitleBar::SetMenuBar(QWidget* menuBar)
{
    Replace(menuBar_, menuBar, kMenuBarIndex);
    if (menuBar) {
        // The QPointer guards a menu bar destroyed before the style's last paint; then the whole
        // bar's width is used.
        auto* style = new MenuBarStyle([this, bar = QPointer<QWidget>(menuBar)](const QRect& item) {
            if (!bar)
                return ForegroundOver(0, width());
            const QPoint left = bar->mapTo(this, item.topLeft());
            return ForegroundOver(left.x(), left.x() + item.width());
        });
        // Parented to the menu bar, the style goes with it; each call with a menu bar makes a new
        // style.
        style->setParent(menuBar);
        menuBar->setStyle(style);
    }
}

void TitleBar::SetTrailingAccessory(QWidget* accessory)
{
    // The index is taken at call time, so the accessory lands just after the title even when a
    // menu bar sits before it.
    Replace(accessory_, accessory, layout_->indexOf(title_) + 1);
}

void TitleBar::Replace(QPointer<QWidget>& slot, QWidget* widget, int index)
{
    // Passing the widget already held does nothing; passing null removes the current one.
    if (widget == slot) {
        return;
    }
    // The previous widget is deleted, not just taken out; deleting a null QPointer's data does
    // nothing.
    delete slot.data();
    slot = widget;
    if (widget) {
        // Centred in the bar's height, as its title is.
        layout_->insertWidget(index, widget, 0, Qt::AlignVCenter);
        Watch(widget);
        widget->show();
    }
    UpdateForeground();
}

void TitleBar::SetAppearsTransparent(bool transparent)
{
    transparent_ = transparent;
    UpdateForeground();
    update();
}

void TitleBar::SetWindowBackground(const QColor& color)
{
    windowBackground_ = color;
    UpdateForeground();
}

void TitleBar::SetUnderlay(const std::optional<std::pair<QColor, QColor>>& gradient)
{
    underlay_ = gradient;
    UpdateForeground();
}

TitleBarBackdrop TitleBar::Backdrop() const
{
    // An opaque bar paints the palette's Window colour, so that is the backdrop whatever the
    // window background is.
    if (!transparent_)
        return TitleBarBackdrop(palette().color(QPalette::Window));
    if (underlay_)
        return TitleBarBackdrop(underlay_->first, underlay_->second);
    return TitleBarBackdrop(windowBackground_);
}

QColor TitleBar::ForegroundUnder(int left, int right) const
{
    return Backdrop().ForegroundUnder(left, right, width());
}

QColor TitleBar::ForegroundOver(int left, int right) const
{
    // Once shared_ holds a colour, every element gets it, whatever lies under its own span.
    return shared_ ? *shared_ : ForegroundUnder(left, right);
}

QColor TitleBar::AccessoryForeground() const
{
    // Without an accessory, the last column of the bar stands in for it.
    const auto [left, right] = accessory_ ? Span(accessory_) : std::pair(width() - 1, width());
    return ForegroundOver(left, right);
}

// Inactive colours are the active ones at half their alpha. Placeholder text gets secondary as its
// alpha, not multiplied: black with secondary 0.6 gives 0.6 active and 0.3 inactive.
void TitleBar::SetForeground(QPalette& palette, const QColor& foreground, float secondary)
{
    const auto set = [&palette](QPalette::ColorRole role, QColor color) {
        palette.setColor(QPalette::Active, role, color);
        color.setAlphaF(color.alphaF() * kInactiveAlpha);
        palette.setColor(QPalette::Inactive, role, color);
    };
    set(QPalette::WindowText, foreground);
    set(QPalette::ButtonText, foreground);
    QColor less = foreground;
    less.setAlphaF(secondary);
    set(QPalette::PlaceholderText, less);
}

std::pair<int, int> TitleBar::Span(const QWidget* element) const
{
    QRect span = element->geometry();
    if (element == title_) {
        // The title is centred in its label: only the text's own columns count.
        const int text = title_->fontMetrics().horizontalAdvance(title_->text());
        // Example: a label at x 100 that is 200 wide has centre x 199; text 80 wide gives columns
        // 159 to 238. Intersecting with the label clips text wider than the label.
        span = QRect(span.center().x() - text / 2, span.y(), text, span.height()) & span;
    }
    // QRect's right() is inclusive, so one is added to make the span end exclusive.
    return {span.left(), span.right() + 1};
}

std::vector<QRect> TitleBar::MenuTitles() const
{
    std::vector<QRect> titles;
    if (const auto* bar = qobject_cast<const QMenuBar*>(menuBar_.data())) {
        for (QAction* action : bar->actions()) {
            const QRect item = bar->actionGeometry(action);
            // actionGeometry is in the menu bar's coordinates; shifting by the bar's position
            // gives this bar's, since the menu bar is a direct child.
            if (action->isVisible() && !item.isEmpty())
                titles.push_back(item.translated(bar->pos()));
        }
    }
    return titles;
}

void TitleBar::UpdateForeground()
{
    const TitleBarBackdrop backdrop = Backdrop();
    // Direct children only: widgets nested inside an accessory are coloured through the
    // accessory's palette, not on their own.
    const QList<QWidget*> elements = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Everything the bar shows decides whether one colour serves all of it.
    TitleBarBackdrop::Stretches shown;
    for (const QWidget* element : elements) {
        // The menu bar counts only through its titles, added below, so the gaps between them do
        // not sway the choice. An empty title counts for nothing.
        if (element != menuBar_ && !element->isHidden() &&
            !(element == title_ && title_->text().isEmpty()))
            shown.push_back(Span(element));
    }
    for (const QRect& title : MenuTitles())
        shown.emplace_back(title.left(), title.right() + 1);
    shared_ = backdrop.OneForegroundUnder(shown, width());

    for (QWidget* element : elements) {
        if (element == menuBar_)
            continue;
        const auto [left, right] = Span(element);
        const QColor foreground = ForegroundOver(left, right);
        QPalette palette = element->palette();
        // The placeholder strength is chosen against the backdrop under this element's own span,
        // even when the foreground is shared.
        SetForeground(palette, foreground,
                      ContrastChoice::StrengthOn(foreground, backdrop.Under(left, right, width()),
                                                 SecondaryStrength));
        element->setPalette(palette);
    }
    // The menu bar is repainted so its style draws its titles from the new backdrop and shared
    // colour.
    if (menuBar_)
        menuBar_->update();
}

int TitleBar::PreferredHeight() const
{
    // At least the style's title bar height, and taller when the layout's contents need it.
    return std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                    layout_->sizeHint().height());
}

void TitleBar::SetZoomed(bool zoomed)
{
    // Only the glyph changes; the window's state is left to whoever calls.
    zoom_->SetGlyph(zoomed ? TitleBarButton::Glyph::Restore : TitleBarButton::Glyph::Zoom);
}

void TitleBar::ToggleZoom()
{
    QWidget* target = window();
    if (target->isMaximized()) {
        target->showNormal();
    } else {
        target->showMaximized();
    }
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // A watched element that moves or resizes changes its span; the event is never consumed here.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        UpdateForeground();
    return QWidget::eventFilter(watched, event);
}

bool TitleBar::event(QEvent* event)
{
    // The menu bar's own palette is one for both states, so Qt would not redraw it when the
    // window's activeness changes; its titles are dimmed by state all the same.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
        menuBar_)
        menuBar_->update();
    return QWidget::event(event);
}

void TitleBar::changeEvent(QEvent* event)
{
    // The opaque bar's face follows the desktop's palette.
    if (event->type() == QEvent::PaletteChange)
        UpdateForeground();
    QWidget::changeEvent(event);
}

void TitleBar::resizeEvent(QResizeEvent*)
{
    // width() enters every backdrop lookup, so a new width can change each colour.
    UpdateForeground();
}

void TitleBar::paintEvent(QPaintEvent*)
{
    // A transparent bar paints nothing, so whatever lies behind it shows through.
    if (transparent_) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    // A Mid-coloured line along the bottom row parts the bar from the content.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    // Only the left button's press is recorded; mouseMoveEvent measures the drag from it.
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->globalPosition().toPoint();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    // The window manager holds the pointer from the start of a move until the button comes up,
    // and may start it only after a quick click has ended: a move begun at the press would
    // swallow the second click of a double click. The move waits until the pointer has gone
    // further than a double click may stray, and follows it from there.
    QWindow* handle = window()->windowHandle();
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton) || !handle ||
        (event->globalPosition().toPoint() - *pressedAt_).manhattanLength() <
            QGuiApplication::styleHints()->mouseDoubleClickDistance())
        return;
    // Cleared first, so one press starts at most one system move.
    pressedAt_.reset();
    handle->startSystemMove();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_.reset();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A left double click anywhere on the bar itself toggles maximizing, as the zoom button
        // does.
        ToggleZoom();
    }
}

} // namespace Vellumory::Platform
