#include "ViewTestSupport.h"
#include "support/SchemeTesting.h"
#include "support/Waiting.h"
#include "views/DarkGlassScope.h"
#include "views/DarkGlassStyle.h"
#include "views/NativeGlassPanel.h"
#include "views/SearchBar.h"
#include "views/UninstallControls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using schemetest::kSchemes;
using schemetest::meanLightness;
using schemetest::ScopedScheme;
using viewtest::describe;

// The launcher under a panel's dim, as a panel's glass lies over it.
class Launcher : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(36, 50, 75)); }
};

// A dark glass panel on the launcher with the controls the settings and the uninstall panel
// put on it, made and shown in the scheme of the test's row.
class DarkGlassScene
{
public:
    DarkGlassScene()
    {
        launcher.resize(420, 320);
        panel = new NativeGlassPanel(20, NativeGlassPanelStyle::clear, &launcher);
        panel->setGeometry(20, 20, 380, 280);
        combo = new QComboBox(panel);
        combo->addItems({QStringLiteral("标准"), QStringLiteral("淡入淡出"), QStringLiteral("翻转")});
        combo->move(20, 20);
        field = new QLineEdit(QStringLiteral("文件夹"), panel);
        field->setGeometry(20, 70, 200, 26);
        // Copy, cut and select all are offered, not only dimmed entries.
        field->selectAll();
        plainBox = new QCheckBox(QStringLiteral("显示应用名称"), panel);
        plainBox->move(20, 120);
        uninstallBox = UninstallControls::checkBox(QStringLiteral("全部"), 13, QFont::Normal, panel);
        uninstallBox->move(20, 160);
        launcher.show();
        (void)QTest::qWaitForWindowExposed(&launcher);
    }

    ~DarkGlassScene()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // The popup window open now, once shown.
    static QWidget *openPopup()
    {
        QWidget *popup = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                popup = QApplication::activePopupWidget();
                return popup && popup->isVisible();
            },
            TestWait::kDeadlineMs);
        return popup;
    }

    Launcher launcher;
    NativeGlassPanel *panel = nullptr;
    QComboBox *combo = nullptr;
    QLineEdit *field = nullptr;
    QCheckBox *plainBox = nullptr;
    QCheckBox *uninstallBox = nullptr;
};

// A popup's list or menu: its mean is dark and its texts are light.
void expectDark(QWidget *popup)
{
    ASSERT_NE(popup, nullptr);
    const QImage picture = popup->grab().toImage();
    const double mean = meanLightness(picture, picture.rect().adjusted(2, 2, -2, -2));
    int lightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            lightest = std::max(lightest, picture.pixelColor(x, y).lightness());
    EXPECT_LT(mean, 110) << "a light popup on dark glass";
    EXPECT_GT(lightest, 180) << "no light text in it";
}

// Every window opened from inside dark glass is dark in either scheme: the list of a combo
// box (which Qt gives the application's menu palette) and a text field's context menu,
// also when the scheme changes while the panel exists.
TEST(DarkGlassScope, PopupsOpenedInsideDarkGlassAreDarkInEitherScheme)
{
    for (const auto &scheme : kSchemes) {
        SCOPED_TRACE(scheme.name);
        const ScopedScheme scoped(scheme.dark);
        DarkGlassScene scene;

        scene.combo->showPopup();
        expectDark(DarkGlassScene::openPopup());
        scene.combo->hidePopup();

        QContextMenuEvent menuEvent(
            QContextMenuEvent::Mouse, QPoint(10, 10), scene.field->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(scene.field, &menuEvent);
        QWidget *menu = DarkGlassScene::openPopup();
        ASSERT_TRUE(qobject_cast<QMenu *>(menu));
        expectDark(menu);
        menu->close();

        // The other scheme arrives while the panel is up; the combo box hands its list the
        // menus' new palette.
        const ScopedScheme changed(!scheme.dark);
        scene.combo->showPopup();
        expectDark(DarkGlassScene::openPopup());
        scene.combo->hidePopup();
    }
}

// The launcher's search bar is dark glass over the page in either scheme: the context menu
// of its field is dark too.
TEST(DarkGlassScope, TheSearchFieldsContextMenuIsDarkInEitherScheme)
{
    for (const auto &scheme : kSchemes) {
        SCOPED_TRACE(scheme.name);
        const ScopedScheme scoped(scheme.dark);
        const auto model = viewtest::quietModel();
        Launcher launcher;
        launcher.resize(420, 120);
        auto *bar = new SearchBar(*model, &launcher);
        bar->setGeometry(20, 20, 300, 36);
        launcher.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
        bar->field()->setText(QStringLiteral("邮件"));
        bar->field()->selectAll();

        QContextMenuEvent menuEvent(
            QContextMenuEvent::Mouse, QPoint(10, 10), bar->field()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(bar->field(), &menuEvent);
        QWidget *menu = DarkGlassScene::openPopup();
        ASSERT_TRUE(qobject_cast<QMenu *>(menu));
        expectDark(menu);
        menu->close();
    }
}

// Outside dark glass a combo box's list keeps the application's scheme.
TEST(DarkGlassScope, PopupsElsewhereFollowTheScheme)
{
    const ScopedScheme scoped(false);
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("一"), QStringLiteral("二")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QWidget *popup = DarkGlassScene::openPopup();
    ASSERT_NE(popup, nullptr);
    const QImage picture = popup->grab().toImage();
    EXPECT_GT(meanLightness(picture, picture.rect().adjusted(2, 2, -2, -2)), 160);
    combo->hidePopup();
    EXPECT_FALSE(DarkGlassScope::contains(combo));
}

// A check box on dark glass stands out from the glass by at least 3 : 1, empty or chosen, in
// either scheme, as controls must.
TEST(DarkGlassScope, CheckBoxesStandOutFromTheGlass)
{
    for (const auto &scheme : kSchemes) {
        const ScopedScheme scoped(scheme.dark);
        DarkGlassScene scene;
        for (QCheckBox *box : {scene.plainBox, scene.uninstallBox}) {
            for (const bool checked : {false, true}) {
                SCOPED_TRACE(std::string(scheme.name)
                    + (box == scene.plainBox ? ", plain" : ", uninstall panel's")
                    + (checked ? ", chosen" : ", empty"));
                EXPECT_EQ(box->style(), DarkGlassStyle::shared());
                box->setChecked(checked);
                EXPECT_GE(schemetest::checkBoxContrast(scene.launcher, *box), 3.0);
            }
        }
    }
}

} // namespace
