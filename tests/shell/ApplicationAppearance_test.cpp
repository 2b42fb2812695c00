/*
 * Puts widgets under a light and a dark desktop scheme and judges the result from the pixels they
 * draw. Each test starts an appearance from a fixed portal, builds its widgets under the palette
 * this gives the application, grabs them to an image and compares colours sampled at known places.
 * The application palette is shared by the whole process, so the appearance is taken down at the
 * end of each scheme's pass, before the next scheme is used.
 */
#include "model/LauncherModel.h"
#include "pages/TileContextMenu.h"
#include "session/PortalSettings.h"
#include "shell/ApplicationAppearance.h"
#include "views/NativeGlassPanel.h"
#include "views/NativeGlassSurface.h"
#include "views/SchemePalette.h"
#include "views/Toast.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

// The relative luminance of a colour (WCAG 2).
double luminance(const QColor &colour)
{
    // Undoes the sRGB gamma of one channel in the range 0 to 1, with a straight line near black.
    // The weights below add up to 1, so black gives 0 and white gives 1.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

// The contrast ratio, the same in either order of its arguments. Equal colours give 1, and black
// on white gives (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The application under a desktop that states `scheme` (the portal's value fixed, as
// TILVANE_COLOR_SCHEME fixes it; nothing stored by GNOME).
class ApplicationAppearanceTest : public ::testing::Test
{
protected:
    // The appearance is built from the portal, so the portal comes first. Run TearDown() before
    // calling this again: assigning a new portal destroys the old one, which must not happen while
    // an appearance made from it is alive.
    void use(ColorScheme scheme)
    {
        portal = std::make_unique<PortalSettings>(
            QDBusConnection(QString()), PortalSettingsOverride {scheme, true});
        appearance
            = std::make_unique<ApplicationAppearance>(*portal, [] { return std::optional<QString>(); });
    }

    void TearDown() override
    {
        // The reverse of the order in use(). The tests also call this between schemes, and the
        // later call by the framework then finds empty pointers and does nothing.
        appearance.reset();
        portal.reset();
    }

    std::unique_ptr<PortalSettings> portal;
    std::unique_ptr<ApplicationAppearance> appearance;
};

const struct SchemeRow
{
    const char *name;
    ColorScheme scheme;
    bool dark;
} kSchemes[] = {
    {"light desktop", ColorScheme::PreferLight, false},
    {"dark desktop", ColorScheme::PreferDark, true},
};

TEST_F(ApplicationAppearanceTest, TheApplicationTakesThePaletteOfTheStatedSchemeAndGivesItBack)
{
    // Taken while no appearance exists, so it is the palette that must return once the appearance
    // is destroyed.
    const QPalette before = QApplication::palette();
    for (const auto &row : kSchemes) {
        SCOPED_TRACE(row.name);
        use(row.scheme);
        EXPECT_EQ(SchemePalette::isDark(QApplication::palette()), row.dark);
        EXPECT_EQ(appearance->isDark(), row.dark);
        EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        TearDown();
        EXPECT_EQ(QApplication::palette(), before);
    }
    // No stated scheme: the desktop theme's palette stays, and decides.
    use(ColorScheme::NoPreference);
    EXPECT_EQ(QApplication::palette(), before);
    // The expected value comes from the saved palette, since the theme of the machine running the
    // test may be light or dark.
    EXPECT_EQ(appearance->isDark(), SchemePalette::isDark(before));
}

TEST_F(ApplicationAppearanceTest, TheTileMenuFollowsTheScheme)
{
    TileContextMenu::Conditions conditions;
    conditions.manualSort = true;
    for (const auto &row : kSchemes) {
        SCOPED_TRACE(row.name);
        use(row.scheme);
        std::unique_ptr<QMenu> menu(TileContextMenu::build(TileContextMenu::entries(conditions), {}));
        // The menu is never shown, so polishing and sizing, which showing would bring about, are
        // done by hand before the grab.
        menu->ensurePolished();
        menu->resize(menu->sizeHint());
        const QImage picture = menu->grab().toImage();
        // Beside the texts, on the menu's own background.
        const QColor background = picture.pixelColor(picture.width() - 4, picture.height() / 2);
        // Lightness runs from 0 to 255. A middle grey such as 128 fails under both schemes, so a
        // half-applied palette does not pass.
        if (row.dark)
            EXPECT_LT(background.lightness(), 90) << background.name().toStdString();
        else
            EXPECT_GT(background.lightness(), 200) << background.name().toStdString();
        TearDown();
    }
}

TEST_F(ApplicationAppearanceTest, TheToastTextStandsOutFromItsCapsule)
{
    const struct
    {
        const char *name;
        QColor behind;
    } backgrounds[] = {
        {"over a dark wallpaper", QColor(18, 20, 40)},
        {"over a bright wallpaper", QColor(205, 205, 215)},
    };
    for (const auto &row : kSchemes) {
        use(row.scheme);
        for (const auto &background : backgrounds) {
            SCOPED_TRACE(std::string(row.name) + ", " + background.name);
            LauncherModel model(SavedState(), false, LauncherModel::PersistOperation());
            model.setToast(QStringLiteral("找到 11 个应用 · Safari"));
            // The filled window plays the wallpaper. Without autoFillBackground the colour set in
            // its palette would not be painted behind the toast.
            QWidget window;
            window.resize(600, 120);
            QPalette fill = window.palette();
            fill.setColor(QPalette::Window, background.behind);
            window.setPalette(fill);
            window.setAutoFillBackground(true);
            Toast toast(model, &window);
            toast.resize(window.size());
            const QImage picture = window.grab().toImage();
            // The toast lies at the window's origin, so the capsule's rectangle is already in
            // window coordinates. The label's rectangle is relative to the capsule and has to be
            // moved by its corner.
            const QRect capsule = toast.capsule()->geometry();
            const QRect text = toast.label()->geometry().translated(capsule.topLeft());
            // The capsule's own colour, in its padding left of the text.
            const QColor surface = picture.pixelColor(capsule.left() + 10, capsule.center().y());
            // Glyph edges are blended with the capsule, so the pixel that differs most from it
            // stands for the text colour. If no text were drawn, ink would stay equal to surface,
            // with a contrast of 1, and the check would fail.
            QColor ink = surface;
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int x = text.left(); x <= text.right(); ++x)
                    if (contrast(picture.pixelColor(x, y), surface) > contrast(ink, surface))
                        ink = picture.pixelColor(x, y);
            // 4.5 is the WCAG AA minimum for text of normal size.
            EXPECT_GE(contrast(ink, surface), 4.5)
                << ink.name().toStdString() << " on " << surface.name().toStdString();
        }
        TearDown();
    }
}

TEST_F(ApplicationAppearanceTest, ACheckBoxInDarkGlassShowsItsTickAndItsEmptyBoxOnEveryDesktop)
{
    for (const auto &row : kSchemes) {
        SCOPED_TRACE(row.name);
        use(row.scheme);
        QWidget window;
        window.resize(360, 120);
        QPalette fill = window.palette();
        fill.setColor(QPalette::Window, QColor(40, 36, 70));
        window.setPalette(fill);
        window.setAutoFillBackground(true);
        NativeGlassPanel panel(16, NativeGlassPanelStyle::regular, &window);
        panel.setGeometry(10, 10, 340, 100);
        QCheckBox box(QStringLiteral("每次从第一页打开"), &panel);
        box.move(20, 30);
        box.adjustSize();
        QStyleOptionButton option;
        option.initFrom(&box);
        // The style answers in the check box's own coordinates. Adding (20, 30) in the panel and
        // (10, 10) in the window shifts the rectangle by (30, 40), to match the grabbed picture.
        const QRect indicator = box.style()
                                    ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box)
                                    .translated(box.pos() + panel.pos());

        const QImage unticked = window.grab().toImage();
        box.setChecked(true);
        const QImage ticked = window.grab().toImage();

        // The empty box stands out from the glass beside it, and is a dark control.
        const QColor glass = unticked.pixelColor(indicator.left() - 6, indicator.center().y());
        const QColor emptyBox = unticked.pixelColor(indicator.center());
        // The difference is absolute: the empty box may be lighter or darker than the glass, as
        // long as it can be told apart.
        EXPECT_GT(std::abs(emptyBox.lightness() - glass.lightness()), 14)
            << emptyBox.name().toStdString() << " on " << glass.name().toStdString();
        EXPECT_LT(emptyBox.lightness(), 128) << emptyBox.name().toStdString();
        // The tick changes a good part of the box, clearly (the tick of a 14-point box
        // covers some 20 pixels).
        int changed = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                if (std::abs(ticked.pixelColor(x, y).lightness() - unticked.pixelColor(x, y).lightness())
                    > 80)
                    ++changed;
        // A box of 14 by 14 has 196 pixels, and 196 / 12 is 16 in whole numbers, so at least 17
        // pixels must change.
        EXPECT_GT(changed, indicator.width() * indicator.height() / 12);
        // The label reads light on the glass.
        EXPECT_GT(box.palette().color(QPalette::WindowText).lightness(), 200);
        TearDown();
    }
}

} // namespace
