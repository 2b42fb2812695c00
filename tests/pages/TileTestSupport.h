#pragma once

#include "model/LauncherModelFixtures.h"
#include "model/LauncherModelServices.h"
#include "model/SortMode.h"
#include "motion/FrameClock.h"
#include "pages/TileContext.h"
#include "support/Waiting.h"

#include <QColor>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Helpers for the tests of the tiles and pages: a model of named applications that counts
// its saves, and a tile context whose pictures are plain colours decoded at once in the
// background, on a clock that moves only when told.
namespace tiletest {

// The colour every picture of `id` has, so that a test can tell whose picture it sees.
inline QColor colourFor(const QString &id)
{
    return QColor::fromHsv(int(qHash(id) % 360), 200, 200).toRgb();
}

class TileFixture : public ::testing::Test
{
protected:
    TileFixture()
    {
        context.pictures().setDecoder([](const QString &id, int pixels) {
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(colourFor(id));
            return image;
        });
        context.removal().setPrecheck([this](const QUrl &application) -> std::optional<QString> {
            ++prechecks;
            if (notRemovable.contains(application.toLocalFile()))
                return QStringLiteral("macOS 系统应用不能移除");
            return std::nullopt;
        });
    }

    // Lets every picture asked for so far arrive.
    void waitForPictures()
    {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return context.pictures().pendingCount() == 0; }, TestWait::kDeadlineMs));
        QCoreApplication::processEvents();
    }

    int saves = 0;
    int prechecks = 0;
    QStringList notRemovable;
    // While set, the model's delayed calls (the drag's merge highlight) wait in delayedCalls
    // until the test runs them; otherwise they run on the model's own timer.
    bool holdsDelayedCalls = false;
    QList<std::function<void()>> delayedCalls;
    std::unique_ptr<LauncherModel> model = std::make_unique<LauncherModel>(
        SavedState(), false, [this](const SavedState &) { ++saves; }, StateStore::directory(), services());
    ManualClock time {50};
    FrameClock clock {time, 60};
    TileContext context {*model, clock};

private:
    LauncherModelServices services()
    {
        LauncherModelServices services;
        services.scheduleDelayedCall = [this, standard = services.scheduleDelayedCall](
                                           int milliseconds, QObject *context, std::function<void()> call) {
            if (holdsDelayedCalls)
                delayedCalls << std::move(call);
            else
                standard(milliseconds, context, std::move(call));
        };
        return services;
    }
};

} // namespace tiletest
