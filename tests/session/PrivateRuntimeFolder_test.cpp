/*
 * Checks which folders PrivateRuntimeFolder accepts and which one it picks, against real folders,
 * links and files made under a temporary root. The first test feeds single paths to isPrivate();
 * the other two steer path() through XDG_RUNTIME_DIR and TMPDIR and compare the folder it returns.
 * Modes are set with chmod after creation, and the environment has to be in place before path() is
 * called.
 */
#include "session/PrivateRuntimeFolder.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

bool setMode(const QString &path, mode_t mode)
{
    // mkdir and open filter the mode through the umask; chmod does not, so a row gets exactly the
    // bits it names.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

TEST(PrivateRuntimeFolder, OnlyAnOwnFolderClosedToOthersIsPrivate)
{
    QTemporaryDir root;
    // One bit for group or others is enough to refuse a folder: 0710 & 0077 leaves 0010, 0704 &
    // 0077 leaves 0004. The owner's own bits may be fewer than 0700, as 0500 shows. The link
    // points at the root, which QTemporaryDir creates as 0700, so what is refused there is the
    // link itself.
    const struct
    {
        const char *name;
        std::function<bool(const QString &path)> make;
        bool expected;
    } rows[] = {
        {"folder 0700", [](const QString &path) { return QDir().mkdir(path) && setMode(path, 0700); }, true},
        {"folder 0500", [](const QString &path) { return QDir().mkdir(path) && setMode(path, 0500); }, true},
        {"group may enter", [](const QString &path) { return QDir().mkdir(path) && setMode(path, 0710); },
            false},
        {"others may read", [](const QString &path) { return QDir().mkdir(path) && setMode(path, 0704); },
            false},
        {"link to a private folder", [&](const QString &path) { return QFile::link(root.path(), path); },
            false},
        {"a file",
            [](const QString &path) {
                QFile file(path);
                return file.open(QIODevice::WriteOnly) && setMode(path, 0600);
            },
            false},
        {"missing", [](const QString &) { return true; }, false},
    };
    int index = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = root.path() + QStringLiteral("/candidate-%1").arg(index++);
        ASSERT_TRUE(row.make(path));
        EXPECT_EQ(PrivateRuntimeFolder::isPrivate(path), row.expected);
    }
}

TEST(PrivateRuntimeFolder, TheRuntimeFolderWhenPrivateElseAnOwnFolderInTemp)
{
    QTemporaryDir root;
    const QString runtime = root.path() + QStringLiteral("/runtime");
    const QString temp = root.path() + QStringLiteral("/tmp");
    // Not created here, so the lstat after the loop finds it only if path() made it.
    const QString own = temp + QStringLiteral("/tilvane-runtime-%1").arg(::getuid());
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(temp));
    ScopedEnvironment environment;
    environment.set("TMPDIR", temp);

    const struct
    {
        const char *name;
        mode_t runtimeMode;
        QString runtimeVariable;
        QString expected;
    } rows[] = {
        {"private runtime folder", 0700, runtime, runtime},
        {"runtime folder with a trailing slash", 0700, runtime + u'/', runtime},
        {"runtime folder open to others", 0755, runtime, own},
        {"relative runtime folder", 0700, QStringLiteral("runtime"), own},
        {"no runtime folder", 0700, QString(), own},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Set again for each row, or the 0755 of the third row would carry over into the later
        // ones.
        ASSERT_TRUE(setMode(runtime, row.runtimeMode));
        environment.set("XDG_RUNTIME_DIR",
            row.runtimeVariable.isEmpty() ? std::nullopt : std::optional(row.runtimeVariable));
        EXPECT_EQ(PrivateRuntimeFolder::path(), row.expected);
    }
    // lstat does not follow a link, so the mode read is that of the entry itself; the mask drops
    // the file type bits.
    struct stat status;
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST(PrivateRuntimeFolder, AForeignOrOpenFolderInTempIsNeverUsed)
{
    QTemporaryDir root;
    const QString temp = root.path() + QStringLiteral("/tmp");
    const QString own = temp + QStringLiteral("/tilvane-runtime-%1").arg(::getuid());
    ASSERT_TRUE(QDir().mkpath(temp));
    ScopedEnvironment environment;
    environment.set("TMPDIR", temp).set("XDG_RUNTIME_DIR", std::nullopt);

    // Another user could have made it first and left it open.
    ASSERT_TRUE(QDir().mkdir(own) && setMode(own, 0777));
    EXPECT_EQ(PrivateRuntimeFolder::path(), QString());
    ASSERT_TRUE(QDir().rmdir(own));
    // Or put a link there that points at a folder of their choice.
    ASSERT_TRUE(QFile::link(root.path(), own));
    // The target belongs to this user and is closed to others, so following the link would wrongly
    // find a private folder.
    EXPECT_EQ(PrivateRuntimeFolder::path(), QString());
}

} // namespace
