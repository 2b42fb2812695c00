/*
 * Checks that revealing an item first asks the file manager over D-Bus and falls back to opening
 * the parent folder when that fails. A fake service on its own bus connection records or refuses
 * the request, while a callback in place of the real folder opener records the fallback. Each test
 * optionally registers the fake, runs reveal(), which waits for the asynchronous outcome, and then
 * compares the outcome with both records. Without a session bus the tests are skipped.
 */
#include "platform/FileManagerReveal.h"
#include "support/Waiting.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using FileManagerReveal::Outcome;

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");
constexpr int kAnswerTimeoutMs = TestWait::kDeadlineMs;

} // namespace

// A file manager on the session bus that records what it was asked to show, or refuses.
class FakeFileManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shownUris;
    QStringList startupIDs;
    bool refuses = false;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupID)
    {
        // A refusal returns before anything is recorded. sendErrorReply() also suppresses the
        // normal reply, so the caller receives just the error.
        if (refuses) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show"));
            return;
        }
        shownUris.append(uris);
        startupIDs.append(startupID);
    }
};

namespace {

class FileManagerRevealTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here leaves out the test body, but TearDown() still runs.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
    }

    // The fake lives on a connection of its own, like a separate process would.
    void registerFake()
    {
        serviceBus
            = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-file-manager"));
        // The object is registered before the service name, so a caller that sees the name also
        // finds the object behind it.
        ASSERT_TRUE(serviceBus->registerObject(kObjectPath, &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serviceBus->registerService(kService));
    }

    void TearDown() override
    {
        // Empty in tests that never registered the fake. Otherwise the name has to be given up, or
        // the test that needs a bus without a file manager would find this one.
        if (serviceBus) {
            serviceBus->unregisterService(kService);
            serviceBus->unregisterObject(kObjectPath);
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
        }
    }

    // Runs a reveal and waits for its outcome, recording the folders the fallback opened.
    std::optional<Outcome> reveal(const QString &path, const QDBusConnection &bus, bool folderOpens = true)
    {
        std::optional<Outcome> outcome;
        FileManagerReveal::showItem(
            path, bus,
            [&](const QUrl &folder) {
                openedFolders.append(folder);
                return folderOpens;
            },
            [&](Outcome result) { outcome = result; });
        // Waiting runs the event loop, which the fake needs as well, since its slot is called in
        // this same thread. If the time runs out the result stays empty and equals no Outcome, so
        // the comparison in the test fails.
        static_cast<void>(QTest::qWaitFor([&] { return outcome.has_value(); }, kAnswerTimeoutMs));
        return outcome;
    }

    FakeFileManager fake;
    std::optional<QDBusConnection> serviceBus;
    QList<QUrl> openedFolders;
};

TEST_F(FileManagerRevealTest, TheFileManagerIsAskedToShowTheItemsUriWithoutStartupId)
{
    registerFake();
    const QString path = QStringLiteral("/Applications/Café Tool #1.app");

    EXPECT_EQ(reveal(path, QDBusConnection::sessionBus()), Outcome::ShownByFileManager);
    ASSERT_EQ(fake.shownUris.size(), 1);
    // The path is turned into a percent-encoded URI: "é" becomes its two UTF-8 bytes %C3%A9 and
    // the space %20. An unescaped "#" would start a fragment and cut the name short, hence %23.
    EXPECT_EQ(fake.shownUris.first(),
        QStringList {QStringLiteral("file:///Applications/Caf%C3%A9%20Tool%20%231.app")});
    // One entry holding an empty text: the argument is still sent, as the method's signature
    // requires it.
    EXPECT_EQ(fake.startupIDs, QStringList {QString()});
    EXPECT_TRUE(openedFolders.isEmpty());
}

TEST_F(FileManagerRevealTest, AFileManagerThatRefusesLeavesTheParentFolderToOpen)
{
    registerFake();
    fake.refuses = true;

    EXPECT_EQ(reveal(QStringLiteral("/opt/apps/Tool.app"), QDBusConnection::sessionBus()),
        Outcome::OpenedParentFolder);
    // The last path component is dropped, so "/opt/apps/Tool.app" leads to "/opt/apps". The opener
    // only records the folder, so nothing is opened on the desktop.
    EXPECT_EQ(openedFolders, QList<QUrl> {QUrl::fromLocalFile(QStringLiteral("/opt/apps"))});
}

TEST_F(FileManagerRevealTest, WithoutAFileManagerTheParentFolderOpens)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A service that is not running may still be started by the bus when it is called, so the list
    // of activatable names has to be checked along with the registered ones.
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    if (bus.interface()->isServiceRegistered(kService) || activatable.value().contains(kService))
        GTEST_SKIP() << "a file manager is installed on this bus";

    EXPECT_EQ(reveal(QStringLiteral("/opt/apps/Tool.app"), bus), Outcome::OpenedParentFolder);
    EXPECT_EQ(openedFolders, QList<QUrl> {QUrl::fromLocalFile(QStringLiteral("/opt/apps"))});
}

TEST_F(FileManagerRevealTest, WithoutABusTheParentFolderOpensAndAFailureIsReported)
{
    // No connection was opened under this name, so the object refers to none and reports itself as
    // not connected.
    const QDBusConnection noBus(QStringLiteral("not-connected"));
    ASSERT_FALSE(noBus.isConnected());

    EXPECT_EQ(reveal(QStringLiteral("/opt/apps/Tool.app"), noBus), Outcome::OpenedParentFolder);
    // The opener now returns false, and with no further fallback the outcome is Failed. It was
    // still called, which is why two folders are recorded.
    EXPECT_EQ(reveal(QStringLiteral("/opt/apps/Tool.app"), noBus, false), Outcome::Failed);
    EXPECT_EQ(openedFolders.size(), 2);
}

} // namespace

#include "FileManagerReveal_test.moc"
