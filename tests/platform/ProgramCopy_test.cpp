/*
 * Checks how ProgramCopy::kindOf tells from an executable's place whether it is a build folder's
 * copy, an installed one or neither. The copies are written below a temporary root, so folders
 * such as usr/lib are recognized there and not only at the real root.
 */
#include "platform/ProgramCopy.h"
#include "support/ProgramCopies.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = ProgramCopy::Kind;

TEST(ProgramCopy, InstalledCopiesAndBuildFoldersCopiesAreToldApart)
{
    QTemporaryDir root;
    ASSERT_TRUE(ProgramCopies::markBuildFolder(root.filePath(QStringLiteral("clone/build"))));
    const QString installed = ProgramCopies::write(root.filePath(QStringLiteral("home/.local/lib/tilvane")));
    // The link lies outside any bundle, so the row that uses it gets Installed only when the link
    // is followed to the copy.
    ASSERT_TRUE(QFile::link(installed, root.filePath(QStringLiteral("home/.local/bin-tilvane"))));
    const QString outside = root.filePath(QStringLiteral("opt/tilvane"));
    ASSERT_TRUE(writeFixtureFile(outside, "#!/bin/sh\n", QFile::ExeOwner));
    // A marked build folder wins over a place that looks installed: clone/build/stage/lib/tilvane
    // ends like an installed copy but counts as BuildFolder. The copies are written while the
    // table is built, so they exist before the first check.
    const struct
    {
        const char *name;
        QString executable;
        Kind kind;
    } rows[] = {
        {"a build folder's bundle", ProgramCopies::write(root.filePath(QStringLiteral("clone/build"))),
            Kind::BuildFolder},
        {"installed into a staging folder inside a build folder",
            ProgramCopies::write(root.filePath(QStringLiteral("clone/build/stage/lib/tilvane"))),
            Kind::BuildFolder},
        {"installed into the home's prefix", installed, Kind::Installed},
        {"through the link in bin", root.filePath(QStringLiteral("home/.local/bin-tilvane")),
            Kind::Installed},
        {"installed into /usr's multiarch folder",
            ProgramCopies::write(root.filePath(QStringLiteral("usr/lib/x86_64-linux-gnu/tilvane"))),
            Kind::Installed},
        {"installed into lib64", ProgramCopies::write(root.filePath(QStringLiteral("opt/lib64/tilvane"))),
            Kind::Installed},
        {"copied into the applications folder by hand",
            ProgramCopies::write(root.filePath(QStringLiteral("home/Applications"))), Kind::Other},
        {"in a library folder under another name",
            ProgramCopies::write(root.filePath(QStringLiteral("usr/lib/launcher"))), Kind::Other},
        {"a multiarch-looking folder outside lib",
            ProgramCopies::write(root.filePath(QStringLiteral("usr/share/x86_64-linux-gnu/tilvane"))),
            Kind::Other},
        {"outside a bundle", outside, Kind::Other},
        {"gone", root.filePath(QStringLiteral("gone/Tilvane.app/Contents/MacOS/tilvane")), Kind::Other},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Stops at a copy without a path; judged all the same, it might pass unnoticed in a row
        // that expects Other.
        ASSERT_FALSE(row.executable.isEmpty());
        EXPECT_EQ(ProgramCopy::kindOf(row.executable), row.kind);
    }
}

} // namespace
