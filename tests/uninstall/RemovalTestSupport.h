#pragma once

#include "FixtureTree.h" // PrintTo for QString
#include "platform/AdministratorShell.h"
#include "uninstall/FileStatus.h"
#include "uninstall/RemovalEntry.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <future>

// Helpers shared by the removal tests.
namespace RemovalTestSupport {

// An entry for the item at `path` with the identity it has now.
inline RemovalEntry entryFor(
    const QString &path, RemovalEntry::Category category = RemovalEntry::Category::Cache)
{
    RemovalEntry entry;
    entry.url = QUrl::fromLocalFile(path);
    entry.category = category;
    entry.selectable = true;
    const std::optional<FileIdentity> identity = AppManagement::fileIdentity(path);
    EXPECT_TRUE(identity.has_value()) << path.toStdString();
    entry.identity = identity.value_or(FileIdentity {});
    return entry;
}

// The removal refuses the main thread; tests run it on a worker and wait.
template <typename Work> auto offMainThread(Work work)
{
    return std::async(std::launch::async, work).get();
}

// `/bin/sh` started inside `folder`, as the given user when `asNobody`: stands in for the
// administrator shell against a fixture tree.
inline ProcessAdministratorShell plainShell(
    const QString &folder, bool asNobody = false, const QStringList &shellOptions = {})
{
    QStringList arguments {QStringLiteral("-c"), QStringLiteral("cd \"$0\" && exec \"$@\""), folder};
    if (asNobody) {
        arguments << QStringLiteral("/usr/bin/setpriv") << QStringLiteral("--reuid=nobody")
                  << QStringLiteral("--regid=nogroup") << QStringLiteral("--clear-groups");
    }
    arguments << QStringLiteral("/bin/sh") << shellOptions;
    return ProcessAdministratorShell(QStringLiteral("/bin/sh"), arguments);
}

// A shell that runs nothing and answers with a fixed result; it keeps the scripts it got.
class CannedShell : public AdministratorShell
{
public:
    explicit CannedShell(Result result)
        : m_result(std::move(result))
    { }
    Result run(const QByteArray &script) const override
    {
        scripts.append(script);
        return m_result;
    }
    mutable QList<QByteArray> scripts;

private:
    Result m_result;
};

// A shell that calls `before` (a change made while the user authorises) and then hands
// the script to `next`.
class InterposedShell : public AdministratorShell
{
public:
    InterposedShell(std::function<void()> before, const AdministratorShell &next)
        : m_before(std::move(before))
        , m_next(next)
    { }
    Result run(const QByteArray &script) const override
    {
        m_before();
        return m_next.run(script);
    }

private:
    std::function<void()> m_before;
    const AdministratorShell &m_next;
};

inline QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

} // namespace RemovalTestSupport
