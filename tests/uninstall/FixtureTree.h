#pragma once

#include "FixtureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A temporary folder tree for the uninstaller's tests: folders, files of given sizes and
// symbolic links, named by paths relative to the root.
class FixtureTree
{
public:
    FixtureTree() { EXPECT_TRUE(m_dir.isValid()); }

    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const
    {
        return relative.isEmpty() ? root() : root() + u'/' + relative;
    }

    QString folder(const QString &relative) const
    {
        EXPECT_TRUE(QDir().mkpath(path(relative))) << qPrintable(relative);
        return path(relative);
    }

    QString file(const QString &relative, qint64 bytes = 0, const QByteArray &content = {}) const
    {
        const QString full = path(relative);
        EXPECT_TRUE(writeFixtureFile(full, content.isEmpty() ? QByteArray(bytes, 'x') : content))
            << qPrintable(relative);
        return full;
    }

    // A link at `relative` pointing to `target` (absolute, or relative to the tree's root).
    QString link(const QString &target, const QString &relative) const
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        const QString to = target.startsWith(u'/') ? target : path(target);
        EXPECT_TRUE(QFile::link(to, full)) << qPrintable(relative);
        return full;
    }

private:
    QTemporaryDir m_dir;
};
