#include "PanelTestSupport.h"
#include "PictureFixtures.h"
#include "ViewTestSupport.h"
#include "views/FolderMembersGrid.h"
#include "views/FolderOverlay.h"
#include "views/FolderPanel.h"
#include "views/FolderViewState.h"
#include "views/LauncherDim.h"
#include "views/LauncherWallpaper.h"
#include "views/ModelSync.h"
#include "views/PageOverview.h"
#include "views/RenamePanel.h"

#include <QDir>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

// The panels as the launcher shows them, over the wallpaper and their dims, grabbed whole.
// With TILVANE_SCREENSHOTS naming a folder the pictures are written there, to be looked at
// (also under a real X server: QT_QPA_PLATFORM=xcb xvfb-run -a …).

namespace {

// What lies below a panel in the launcher window: the wallpaper and the panel's dim.
class LauncherBackground : public QWidget
{
public:
    LauncherBackground(const QImage &picture, double dim, QWidget *parent)
        : QWidget(parent)
        , m_wallpaper(picture, true)
        , m_dim(dim)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_wallpaper.paint(painter, QRectF(rect()));
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(m_dim)));
    }

private:
    LauncherWallpaper m_wallpaper;
    double m_dim;
};

class PanelScreenshots : public ::testing::Test
{
protected:
    static constexpr QSize kScreen {1440, 900};

    PanelScreenshots()
    {
        const QStringList names {QStringLiteral("邮件"), QStringLiteral("备忘录"), QStringLiteral("地图"),
            QStringLiteral("音乐"), QStringLiteral("照片"), QStringLiteral("日历"), QStringLiteral("Safari"),
            QStringLiteral("终端"), QStringLiteral("计算器"), QStringLiteral("设置"), QStringLiteral("相机")};
        for (int i = 0; i < names.size(); ++i)
            ids << bundles.add(names[i], QColor::fromHsv((i * 37) % 360, 170, 230));
        window.resize(kScreen);
    }

    void makeModel(const SavedState &state)
    {
        model = std::make_unique<LauncherModel>(state, false, LauncherModel::PersistOperation());
        model->setRecords(bundles.records());
        model->setScreenSize(QSizeF(kScreen));
        model->setWallpaper(picture);
        sync = std::make_unique<ModelSync>(*model);
    }

    QImage shoot(const QString &name)
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sync->isPending(); }));
        const QImage shot = window.grab().toImage();
        const QString folder = qEnvironmentVariable("TILVANE_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            shot.save(folder + u'/' + name + QStringLiteral("-") + QGuiApplication::platformName()
                + QStringLiteral(".png"));
        }
        return shot;
    }

    ColouredBundles bundles;
    QStringList ids;
    const QImage picture = PictureFixtures::desktopPicture(kScreen);
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<ModelSync> sync;
    QWidget window;
};

TEST_F(PanelScreenshots, PageOverviewWithFourCards)
{
    SavedState state;
    QMap<QString, int> pages;
    const int perPage[] = {5, 3, 2, 0};
    int next = 0;
    for (int page = 0; page < 4; ++page) {
        for (int i = 0; i < perPage[page]; ++i, ++next) {
            state.items.append(LayoutItem::app(ids[next]));
            pages.insert(ids[next], page);
        }
    }
    state.itemPages = pages;
    makeModel(state);
    model->setIsEditing(true);
    model->openPageOverview();
    model->addPage(); // the fourth card: an empty page added here, deletable
    model->mutateOverviewPageIDs([](QList<QUuid> &) {});
    model->setPage(1);
    auto *background = new LauncherBackground(picture, LauncherDim::pageOverview, &window);
    background->setGeometry(window.rect());
    auto *overview = new PageOverview(*model, *sync, &window);
    overview->setGeometry(window.rect());

    const QImage shot = shoot(QStringLiteral("page-overview"));
    ASSERT_EQ(model->overviewPageIDs().size(), 4);
    EXPECT_EQ(shot.size(), kScreen);
}

TEST_F(PanelScreenshots, OpenFolderWithTwoPages)
{
    const QString folderID = QStringLiteral("5D0C2B7A-1E3F-4A6B-9C8D-7E6F5A4B3C21");
    SavedState state;
    state.items
        = {LayoutItem {folderID, LayoutItem::Kind::Folder, QStringLiteral("效率工具"), ids.mid(0, 11)}};
    makeModel(state);
    model->setOpenFolderID(folderID);
    auto *background = new LauncherBackground(picture, 0, &window);
    background->setGeometry(window.rect());
    FolderViewState folderState;
    auto *layer = new FolderOverlay(*model, *sync, folderState, &window);
    layer->setGeometry(window.rect());

    const QImage shot = shoot(QStringLiteral("open-folder"));
    const FolderPanel &panel = *layer->panel();
    EXPECT_EQ(panel.metrics().pageCount, 2);
    EXPECT_EQ(panel.size(), QSize(632, 632));
    ASSERT_NE(panel.pageDots(), nullptr);
    // The first icon of the grid shows at its cell.
    const QPointF centre = FolderPanelMetrics::cellCentre(0, 632, 116) + QPointF(-40, -17);
    const QPoint inWindow = panel.grid()->mapTo(&window, centre.toPoint());
    EXPECT_GT(shot.pixelColor(inWindow).saturation(), 100) << viewtest::describe(shot.pixelColor(inWindow));
}

TEST_F(PanelScreenshots, RenameAlert)
{
    SavedState state;
    state.items = {LayoutItem::app(ids[0]), LayoutItem::app(ids[1])};
    makeModel(state);
    auto *background = new LauncherBackground(picture, 0, &window);
    background->setGeometry(window.rect());
    model->setRenameTarget(ids[1]);
    auto *alert = new RenamePanel(*model, ids[1], &window);
    alert->setGeometry(window.rect());

    const QImage shot = shoot(QStringLiteral("rename-alert"));
    EXPECT_EQ(alert->name(), QStringLiteral("备忘录"));
    const QRectF box = alert->boxGeometry();
    EXPECT_NEAR(box.center().x(), kScreen.width() / 2, 0.5);
    EXPECT_NEAR(box.center().y(), kScreen.height() / 2, 0.5);
}

} // namespace
