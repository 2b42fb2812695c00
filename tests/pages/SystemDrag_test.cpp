#include "TileTestSupport.h"
#include "pages/AppTile.h"
#include "pages/IconSurface.h"
#include "pages/LauncherGridPage.h"
#include "support/DisplayRerun.h"
#include "support/Waiting.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

using fixtures::appID;
using fixtures::appItem;

// Set in the copy of this test that runs on the X server.
constexpr char kOnDisplay[] = "TILVANE_SYSTEM_DRAG_ON_DISPLAY";

// A system drag needs a real display: the offscreen platform ends every drag at once. The
// test runs itself again on the X server of the test run (xcb), where xdotool drives the
// pointer as a user would.
TEST(SystemDragTest, ADropOnTheLaunchersOwnTileMovesTheItem)
{
    if (!DisplayRerun::isOnDisplay(kOnDisplay)) {
        DisplayRerun::run(
            kOnDisplay, QStringLiteral("SystemDragTest.ADropOnTheLaunchersOwnTileMovesTheItem"));
        return;
    }
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    class Scene : public tiletest::TileFixture
    {
    public:
        void TestBody() override { }
        using TileFixture::context;
        using TileFixture::model;
        using TileFixture::waitForPictures;
    } scene;
    LauncherModel &model = *scene.model;
    model.setRecords(fixtures::catalogue({"Mail", "Maps", "Notes"}));
    const QList<LayoutItem> items {appItem("Mail"), appItem("Maps"), appItem("Notes")};
    model.setItems(items);
    LauncherGridPage page(scene.context);
    page.setGeometry(0, 0, 900, 700);
    LauncherGridPage::Content content;
    content.items = items;
    page.configure(content);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    scene.waitForPictures();
    IconSurface *mail = page.tile(appID("Mail"))->icon();
    AppTile *notes = page.tile(appID("Notes"));
    ASSERT_FALSE(mail->image().isNull());
    QList<bool> ends;
    // The tile's own callbacks run the model's drag; this one watches it end.
    const auto tileEnd = mail->onDragEnd;
    mail->onDragEnd = [&](bool moved) {
        ends << moved;
        tileEnd(moved);
    };

    const QPoint start = mail->mapToGlobal(mail->iconRect().center().toPoint());
    const QPoint drop = page.mapToGlobal((notes->slot().center() + QPointF(50, 0)).toPoint());
    const auto xdotool = [](const QStringList &arguments) {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    };
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y())}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == start; }, TestWait::kDeadlineMs));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    // The drag runs its own event loop; each further step is taken from inside it once the
    // one before has shown its effect.
    QStringList steps {QStringLiteral("mousemove %1 %2").arg(start.x() + 20).arg(start.y()),
        QStringLiteral("mousemove %1 %2").arg(drop.x() - 10).arg(drop.y()),
        QStringLiteral("mousemove %1 %2").arg(drop.x()).arg(drop.y()), QStringLiteral("mouseup 1")};
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (steps.isEmpty())
            return;
        // Past the first move the model's drag must have begun.
        if (steps.size() < 4 && !model.draggingID())
            return;
        xdotool(steps.takeFirst().split(u' '));
    });
    driver.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.isEmpty(); }, TestWait::kDeadlineMs));
    EXPECT_EQ(ends, QList<bool> {true}) << "the launcher's own target takes the copy as a move";
    EXPECT_FALSE(model.draggingID());
    EXPECT_EQ(fixtures::names(model.items()), (QStringList {"Maps", "Notes", "Mail"}));
}

} // namespace
