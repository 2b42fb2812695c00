#include "SettingsTestSupport.h"
#include "settings/AppearanceTab.h"
#include "settings/ApplicationsTab.h"
#include "settings/DataTab.h"
#include "settings/SettingsPanel.h"
#include "settings/SettingsPanelMetrics.h"
#include "settings/TransitionCard.h"
#include "support/SchemeTesting.h"
#include "support/Waiting.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using schemetest::kSchemes;
using schemetest::ScopedScheme;

// The settings panel as the launcher shows it, made in the scheme of the test's row.
class SettingsScene
{
public:
    SettingsScene()
    {
        SavedState state;
        state.hidden = {QStringLiteral("/Applications/Zed.app")};
        counting = std::make_unique<CountingModel>(state);
        window.resize(700, 640);
        panel = new SettingsPanel(*counting->model, *counting->sync, &window);
        panel->move(40, 40);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    // `widget` scrolled into view and laid out, and the window grabbed.
    QImage pictureWith(QWidget *widget)
    {
        panel->scrollArea()->ensureWidgetVisible(widget, 0, 40);
        QCoreApplication::processEvents();
        return window.grab().toImage();
    }

    std::unique_ptr<CountingModel> counting;
    SettingsBackdrop window;
    SettingsPanel *panel = nullptr;
};

// The lightest pixel of `area`.
int lightest(const QImage &picture, const QRect &area)
{
    int result = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            result = std::max(result, picture.pixelColor(x, y).lightness());
    return result;
}

// The lists of the three pickers are dark like the glass they open from, in either scheme.
TEST(SettingsPanelLooks, PickerListsAreDarkInEitherScheme)
{
    for (const auto &scheme : kSchemes) {
        const ScopedScheme scoped(scheme.dark);
        SettingsScene scene;
        for (const auto picker : {SettingsChoices::Picker::Shortcut, SettingsChoices::Picker::HotCorner,
                 SettingsChoices::Picker::SortMode}) {
            SCOPED_TRACE(std::string(scheme.name) + ", picker " + std::to_string(int(picker)));
            QComboBox *combo = scene.panel->appearanceTab()->picker(picker);
            ASSERT_NE(combo, nullptr);
            scene.pictureWith(combo);
            combo->showPopup();
            QWidget *list = combo->view()->window();
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, TestWait::kDeadlineMs));
            const QImage picture = list->grab().toImage();
            EXPECT_LT(schemetest::meanLightness(picture, picture.rect().adjusted(2, 2, -2, -2)), 90);
            EXPECT_GT(lightest(picture, picture.rect()), 180) << "its entries are written light";
            combo->hidePopup();
        }
    }
}

// Every check box of the appearance tab stands out from the glass by at least 3 : 1, empty
// or chosen.
TEST(SettingsPanelLooks, CheckBoxesStandOutFromTheGlass)
{
    for (const auto &scheme : kSchemes) {
        const ScopedScheme scoped(scheme.dark);
        SettingsScene scene;
        const QList<QCheckBox *> boxes = scene.panel->appearanceTab()->findChildren<QCheckBox *>();
        ASSERT_GE(boxes.size(), 3);
        for (QCheckBox *box : boxes) {
            for (const bool checked : {false, true}) {
                SCOPED_TRACE(std::string(scheme.name) + ", " + box->text().toStdString()
                    + (checked ? ", chosen" : ", empty"));
                const QSignalBlocker quiet(box);
                box->setChecked(checked);
                scene.pictureWith(box);
                EXPECT_GE(schemetest::checkBoxContrast(scene.window, *box), 3.0);
            }
        }
    }
}

// The buttons of the applications and data tabs leave room between their titles and their
// edges: at least 8 points at the sides and 3 above and below.
TEST(SettingsPanelLooks, ButtonsHaveRoomAroundTheirTitles)
{
    for (const auto &scheme : kSchemes) {
        const ScopedScheme scoped(scheme.dark);
        SettingsScene scene;
        const struct
        {
            int tab;
            QPushButton *button;
        } rows[] = {
            {SettingsPanel::ApplicationsTabIndex, scene.panel->applicationsTab()->addFolderButton()},
            {SettingsPanel::ApplicationsTabIndex, scene.panel->applicationsTab()->refreshButton()},
            {SettingsPanel::DataTabIndex, scene.panel->dataTab()->exportButton()},
            {SettingsPanel::DataTabIndex, scene.panel->dataTab()->importButton()},
            {SettingsPanel::DataTabIndex, scene.panel->dataTab()->organizeButton()},
            {SettingsPanel::DataTabIndex, scene.panel->dataTab()->permissionButton()},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(scheme.name) + ", " + row.button->text().toStdString());
            scene.panel->setTab(row.tab);
            const QImage picture = scene.pictureWith(row.button);
            // The button with a margin of glass around it.
            const QRect area = QRect(row.button->mapTo(&scene.window, QPoint(0, 0)), row.button->size())
                                   .adjusted(-4, -4, 4, 4);
            const QColor glass = picture.pixelColor(area.topLeft());
            QRect frame, title;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    if (std::abs(pixel.lightness() - glass.lightness()) > 6)
                        frame |= QRect(x, y, 1, 1);
                    // The white title, well above the button's faint fill.
                    if (pixel.lightness() > 170)
                        title |= QRect(x, y, 1, 1);
                }
            ASSERT_FALSE(title.isEmpty());
            EXPECT_GE(title.left() - frame.left(), 8);
            EXPECT_GE(frame.right() - title.right(), 8);
            EXPECT_GE(title.top() - frame.top(), 3);
            EXPECT_GE(frame.bottom() - title.bottom(), 3);
        }
    }
}

// Every tab's content keeps the same inset from the panel's two edges, whether it is long
// enough to scroll (the appearance and the data tab, with their scroll indicator over the
// trailing margin) or not (the applications tab, without one).
TEST(SettingsPanelLooks, EveryTabKeepsItsInsetFromBothEdges)
{
    SettingsScene scene;
    const struct
    {
        int tab;
        QWidget *content;
        bool scrolls;
    } rows[] = {
        {SettingsPanel::AppearanceTabIndex, scene.panel->appearanceTab(), true},
        {SettingsPanel::ApplicationsTabIndex, scene.panel->applicationsTab(), false},
        {SettingsPanel::DataTabIndex, scene.panel->dataTab(), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tab);
        scene.panel->setTab(row.tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(scene.panel->scrollArea()->verticalScrollBar()->isVisible(), row.scrolls);
        const QRect content(row.content->mapTo(scene.panel, QPoint(0, 0)), row.content->size());
        EXPECT_EQ(content.left(), int(SettingsPanelMetrics::kContentInset));
        EXPECT_EQ(scene.panel->width() - 1 - content.right(), int(SettingsPanelMetrics::kContentInset));
    }
}

// A transition card's description is written in the secondary colour, well below the white
// of its title.
TEST(SettingsPanelLooks, TransitionCardDescriptionsAreSecondary)
{
    for (const auto &scheme : kSchemes) {
        const ScopedScheme scoped(scheme.dark);
        SettingsScene scene;
        const QList<TransitionCard *> &cards = scene.panel->appearanceTab()->cards();
        ASSERT_FALSE(cards.isEmpty());
        for (TransitionCard *card : cards) {
            SCOPED_TRACE(std::string(scheme.name) + ", " + card->titleLabel()->text().toStdString());
            const QImage picture = scene.pictureWith(card);
            const auto shown = [&](QWidget *label) {
                return lightest(picture, QRect(label->mapTo(&scene.window, QPoint(0, 0)), label->size()));
            };
            EXPECT_GT(shown(card->titleLabel()), 230);
            EXPECT_LT(shown(card->detailLabel()), 185);
            EXPECT_GT(shown(card->detailLabel()), 110) << "still legible";
        }
    }
}

} // namespace
