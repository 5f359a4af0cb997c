// Every built-in theme under every title-bar style: each thing the title bar draws (the window
// buttons, the menu titles, the window's title, the accessory and the outline bell's dimmer
// tint) reaches a contrast of at least 4.5:1 with every colour behind it, and where one colour
// can do that for all of them, they all share it.

#include "MenuFixture.h"
#include "desktop/sys/ThemeService.h"
#include "desktop/sys/TitleBarGradientService.h"
#include "desktop/ui/ReminderBellButton.h"
#include "platform/ContrastChoice.h"
#include "platform/TitleBar.h"

#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

namespace Vellumory::Desktop::Testing {

namespace {

using Platform::ContrastChoice;
using Sys::ThemeService;
using Sys::TitleBarGradientPreset;
using Sys::TitleBarGradientService;

class TitleBarContrast : public MenuFixture
{
protected:
    // What lies behind the columns left to right of the title bar, worked out from the look
    // itself: the bar's face, the theme's background, or the preset's gradient.
    std::vector<QColor> Behind(const Sys::Theme& theme, const TitleBarGradientPreset& preset,
                               int left, int right) const
    {
        const int width = bar->width();
        std::vector<QColor> colors;
        for (int x = std::max(0, left); x <= std::min(right, width); ++x) {
            if (preset.Name == QLatin1String("Default")) {
                colors.push_back(bar->palette().color(QPalette::Window));
            } else if (!preset.Start) {
                colors.push_back(theme.Background.ToQColor());
            } else {
                const QColor a = preset.Start->ToQColor();
                const QColor b = preset.End->ToQColor();
                const double t = double(x) / width;
                colors.push_back(QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                                  float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                                  float(a.blueF() + (b.blueF() - a.blueF()) * t)));
            }
        }
        return colors;
    }

    static std::vector<QColor> Flat(const std::vector<std::vector<QColor>>& lists)
    {
        std::vector<QColor> all;
        for (const std::vector<QColor>& list : lists)
            all.insert(all.end(), list.begin(), list.end());
        return all;
    }

    Platform::TitleBar* bar = nullptr;
};

TEST_F(TitleBarContrast, EveryThemeUnderEveryStyleReadsAtLeastFourAndAHalfToOne)
{
    Launch();
    auto* bell = new UI::ReminderBellButton;
    bell->setFixedSize(22, 22);
    app.Window->SetTrailingAccessory(bell);
    app.Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Window));
    bar = app.Window->findChild<Platform::TitleBar*>();
    ASSERT_NE(bar, nullptr);
    auto* title = bar->findChild<QLabel*>(QStringLiteral("TitleLabel"));
    const auto* menuBar = static_cast<const QMenuBar*>(app.MainMenu.data());

    // Each element: its columns in the bar and the colour it is drawn in, maybe see-through.
    struct Element
    {
        QString name;
        int left;
        int right;
        QColor foreground;
    };
    const auto opaque = [](QColor color) {
        color.setAlpha(255);
        return color;
    };
    const auto elements = [&] {
        std::vector<Element> all;
        for (QToolButton* button :
             bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            all.push_back({button->objectName(), button->x(), button->geometry().right(),
                           button->palette().color(QPalette::Active, QPalette::ButtonText)});
        const int text = title->fontMetrics().horizontalAdvance(title->text());
        all.push_back({"title", title->geometry().center().x() - text / 2,
                       title->geometry().center().x() + text / 2,
                       title->palette().color(QPalette::Active, QPalette::WindowText)});
        all.push_back({"accessory", bell->x(), bell->geometry().right(),
                       app.Window->TitleBarForegroundColor()});
        bell->SetLook(UI::ReminderBellButton::Symbol::Bell,
                      UI::ReminderBellButton::Tint::SecondaryLabel);
        all.push_back({"outline bell", bell->x(), bell->geometry().right(), bell->TintColor()});
        for (QAction* item : menuBar->actions()) {
            const QRect r = menuBar->actionGeometry(item).translated(menuBar->pos());
            all.push_back(
                {item->text(), r.left(), r.right(), bar->ForegroundOver(r.left(), r.right() + 1)});
        }
        return all;
    };

    QStringList failures;
    QStringList mixed;
    int checked = 0;
    for (const Sys::Theme& theme : ThemeService::Themes()) {
        ThemeService::Apply(theme, Sys::ColorOverrides{}, *app.TextView, *app.ScrollView,
                            *app.Window, 1.0f);
        for (const TitleBarGradientPreset& preset : TitleBarGradientService::Presets()) {
            TitleBarGradientService::Apply(&preset, *app.GradientView, app.Window);
            std::vector<std::vector<QColor>> behindAll;
            std::set<QRgb> foregrounds;
            for (const Element& element : elements()) {
                const std::vector<QColor> behind =
                    Behind(theme, preset, element.left, element.right);
                double lowest = 21;
                for (const QColor& color : behind)
                    lowest = std::min(lowest,
                                      ContrastChoice::Ratio(
                                          ContrastChoice::Over(opaque(element.foreground),
                                                               element.foreground.alphaF(), color),
                                          color));
                ++checked;
                if (lowest < 4.5)
                    failures << QStringLiteral("%1 / %2 / %3: %4")
                                    .arg(theme.Name, preset.Name, element.name)
                                    .arg(lowest, 0, 'f', 2);
                behindAll.push_back(behind);
                foregrounds.insert(opaque(element.foreground).rgb());
            }
            // Neither white nor black reads 4.5:1 over every element's backdrop, or both are
            // in use.
            const bool oneWouldDo =
                ContrastChoice::LowestRatio(Qt::white, Flat(behindAll)) >= 4.5 ||
                ContrastChoice::LowestRatio(Qt::black, Flat(behindAll)) >= 4.5;
            if (foregrounds.size() > 1) {
                mixed << theme.Name + " / " + preset.Name;
                EXPECT_FALSE(oneWouldDo) << qPrintable(theme.Name + " / " + preset.Name);
            }
        }
    }
    EXPECT_EQ(checked, 31 * 32 * (3 + 1 + 2 + 5));
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(u'\n'));
    // Where no one colour reads well behind every element, which are few.
    std::cout << "Title bars in two colours: " << qPrintable(mixed.join(", ")) << "\n";
}

} // namespace

} // namespace Vellumory::Desktop::Testing
