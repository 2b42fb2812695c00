#include "support/TestDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

const QString kService = QStringLiteral("/usr/bin/kglobalaccel5");
const QString kName = QStringLiteral("org.kde.kglobalaccel");
const QString kHeld = QStringLiteral("The hot key CTRL+SHIFT+space is held by kglobalaccel");

// KDE's own kglobalaccel (KDE Frameworks 5, as Debian 12 ships it) on the desktop's bus and
// display, started after the program, in a Plasma session on Wayland whose portal is missing:
// every route failed when the program started, and kglobalaccel coming onto the bus takes the
// key then, and again after it restarted.
class WhenKGlobalAccelComesLate : public DesktopTest
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kService))
            GTEST_SKIP() << "kglobalaccel is not installed (Debian package libkf5globalaccel-bin)";
        DesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_bus.emplace(QDBusConnection::connectToBus(desktop().busAddress(), kConnection));
    }

    void TearDown() override
    {
        stopService();
        m_bus.reset();
        QDBusConnection::disconnectFromBus(kConnection);
    }

    bool startService()
    {
        m_service = std::make_unique<QProcess>();
        m_service->setProcessEnvironment(desktop().environment());
        m_service->setProcessChannelMode(QProcess::MergedChannels);
        m_service->start(kService, {});
        return TestDesktop::waitUntil([&] { return registered(); });
    }

    bool stopService()
    {
        if (!m_service)
            return true;
        m_service->terminate();
        const bool ended = m_service->waitForFinished(TestDesktop::kDeadlineMs);
        m_service.reset();
        return ended && TestDesktop::waitUntil([&] { return !registered(); });
    }

    QString serviceOutput() const { return m_service ? QString::fromUtf8(m_service->readAll()) : QString(); }

    // Waits until the program's log says `count` times that kglobalaccel holds the key.
    static bool waitForHeld(TestDesktop::Program &program, int count)
    {
        return TestDesktop::waitUntil([&] { return program.output().count(kHeld) == count; });
    }

    // Types the combination twice: it hides the launcher, then shows it again.
    void typedCombinationToggles(TestDesktop::Program &program)
    {
        ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
        EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle))
            << program.output().toStdString();
        ASSERT_TRUE(desktop().key(QStringLiteral("ctrl+shift+space")));
        EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle))
            << program.output().toStdString();
    }

private:
    static inline const QString kConnection = QStringLiteral("kglobalaccel-watch");

    bool registered() const { return m_bus->interface()->isServiceRegistered(kName).value(); }

    std::optional<QDBusConnection> m_bus;
    std::unique_ptr<QProcess> m_service;
};

TEST_F(WhenKGlobalAccelComesLate, ItHoldsTheKeyOnceItComesAndAgainAfterItRestarted)
{
    QProcessEnvironment wayland;
    wayland.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    wayland.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    auto program = desktop().start({}, wayland);
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(TestDesktop::waitUntil([&] {
        return program->output().contains(QStringLiteral("No service of this desktop holds the hot key"));
    })) << program->output().toStdString();

    ASSERT_TRUE(startService());
    ASSERT_TRUE(waitForHeld(*program, 1)) << program->output().toStdString() << serviceOutput().toStdString();
    typedCombinationToggles(*program);

    ASSERT_TRUE(stopService());
    ASSERT_TRUE(startService());
    ASSERT_TRUE(waitForHeld(*program, 2)) << program->output().toStdString() << serviceOutput().toStdString();
    typedCombinationToggles(*program);
}

} // namespace
