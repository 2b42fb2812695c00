#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

// Lets a test start its own binary again as a second process that plays one role — a
// second copy of the program, a process that posts and exits — so that what crosses
// process boundaries is tested across them.
//
// The child is the same test binary with TILVANE_TEST_CHILD_ROLE set. Before any test runs,
// the global environment below runs that role instead: a role that succeeds skips every
// test, so the child exits 0 through the normal end of main(); one that fails ends it with
// a failure (exit code 1). What else the parent needs to know the role prints on stdout.
// Only the parent's test home, never the machine's, holds what the child leaves.
class ChildRoles : public ::testing::Environment
{
public:
    // A role answers whether it did what it was started for.
    using Role = std::function<bool()>;

    static constexpr const char *kVariable = "TILVANE_TEST_CHILD_ROLE";

    // Registers the roles of one test file, from a global initialiser. The test files of a
    // folder share one binary: their roles go into its one environment, which knows them all.
    static ChildRoles *install(QMap<QString, Role> roles)
    {
        static ChildRoles *const environment = [] {
            auto *shared = new ChildRoles({});
            ::testing::AddGlobalTestEnvironment(shared);
            return shared;
        }();
        environment->m_roles.insert(roles);
        return environment;
    }

    // Starts this binary as a child playing `role`, with `environment` added to this process's
    // own. The caller waits for it with the usual generous deadlines.
    static std::unique_ptr<QProcess> start(
        const QString &role, const QProcessEnvironment &environment = QProcessEnvironment())
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment merged = QProcessEnvironment::systemEnvironment();
        merged.insert(environment);
        merged.insert(QString::fromLatin1(kVariable), role);
        // The child's temporary files, its test home included, go inside this process's own
        // temporary home, so that a child that is killed or exits at once leaves nothing behind.
        const QString temporary = QDir::homePath() + QStringLiteral("/child-tmp");
        QDir().mkpath(temporary);
        merged.insert(QStringLiteral("TMPDIR"), temporary);
        child->setProcessEnvironment(merged);
        child->setProcessChannelMode(QProcess::SeparateChannels);
        // One test is enough for the environment to run; none of them runs after it.
        const auto *current = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter = current
            ? QStringLiteral("--gtest_filter=%1.%2")
                  .arg(QString::fromLatin1(current->test_suite_name()), QString::fromLatin1(current->name()))
            : QStringLiteral("--gtest_filter=*");
        child->start(QCoreApplication::applicationFilePath(), {filter});
        return child;
    }

    // Ends the child at once, the way a process that hands over and quits may end: no
    // destructor runs and nothing more is written.
    [[noreturn]] static void exitAtOnce(int code)
    {
        std::fflush(nullptr);
        std::_Exit(code);
    }

    void SetUp() override
    {
        const QString name = qEnvironmentVariable(kVariable);
        if (name.isEmpty())
            return;
        const auto role = m_roles.constFind(name);
        if (role == m_roles.cend())
            FAIL() << "no child role " << name.toStdString() << " in this binary";
        if (role.value()())
            GTEST_SKIP() << "child role " << name.toStdString() << " done";
        FAIL() << "child role " << name.toStdString() << " failed";
    }

private:
    explicit ChildRoles(QMap<QString, Role> roles)
        : m_roles(std::move(roles))
    { }

    QMap<QString, Role> m_roles;
};
