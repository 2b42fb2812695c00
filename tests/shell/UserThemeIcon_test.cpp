#include "model/PngEncoding.h"
#include "shell/UserThemeIcon.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <functional>

namespace {

QImage artwork(const QColor &colour)
{
    QImage image(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(100, 100, 824, 824), 180, 180);
    return image;
}

// What a write left on disk: the file's identity and time, and the theme folder's time.
struct Stamps
{
    ino_t inode = 0;
    qint64 fileTime = 0;
    qint64 themeTime = 0;
    friend bool operator==(const Stamps &, const Stamps &) = default;
};

qint64 nanoseconds(const struct stat &info)
{
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// A later start writes the icon again only when the picture differs from the one in the
// file: an unchanged icon is neither encoded again nor announced to the desktop by the
// theme folder's time, while a new picture, a file of another writer and a missing file are
// all written.
TEST(UserThemeIcon, ALaterStartRewritesTheFileOnlyForAnotherPicture)
{
    struct Row
    {
        const char *name;
        std::function<void(const QString &path)> between; // what happens before the restart
        QColor restartWith;
        bool rewritten;
    };
    const QColor blue(30, 110, 230), green(40, 190, 90);
    const QList<Row> rows {
        {"the same picture", [](const QString &) {}, blue, false},
        {"another picture", [](const QString &) {}, green, true},
        {"a file of another writer", [](const QString &path) { ASSERT_TRUE(artwork(Qt::red).save(path)); },
            blue, true},
        {"the file removed", [](const QString &path) { ASSERT_TRUE(QFile::remove(path)); }, blue, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("icons/hicolor/256x256/apps/local.test.png"));
        const QString theme = home.filePath(QStringLiteral("icons/hicolor"));
        ASSERT_TRUE(UserThemeIcon(path).write(artwork(blue)));
        row.between(path);
        const auto stamps = [&] {
            struct stat file = {}, folder = {};
            ::stat(QFile::encodeName(path).constData(), &file);
            ::stat(QFile::encodeName(theme).constData(), &folder);
            return Stamps {file.st_ino, nanoseconds(file), nanoseconds(folder)};
        };
        // Far in the past, so that any write or touch shows.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(theme).constData(),
                      std::array<timespec, 2> {timespec {1000, 0}, timespec {1000, 0}}.data(), 0),
            0);
        if (QFileInfo::exists(path))
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(),
                          std::array<timespec, 2> {timespec {1000, 0}, timespec {1000, 0}}.data(), 0),
                0);
        const Stamps before = stamps();

        ASSERT_TRUE(UserThemeIcon(path).write(artwork(row.restartWith)));

        EXPECT_EQ(stamps() != before, row.rewritten);
        const QImage written(path);
        ASSERT_EQ(written.size(), QSize(UserThemeIcon::kSide, UserThemeIcon::kSide));
        EXPECT_EQ(written.pixelColor(128, 128).rgb(), row.restartWith.rgb());
    }
}

// A later start names the same icon alike without drawing it: the file written then is the
// icon's small copy, so that neither the file nor the smaller copies need the icon drawn. A
// file whose pixels were changed, even with its text kept, is written again.
TEST(UserThemeIcon, ALaterStartFindsTheIconInTheFileWithoutDrawingIt)
{
    const QImage blue = artwork(QColor(30, 110, 230));
    struct Row
    {
        const char *name;
        std::function<void(const QString &path)> between;
        bool rewritten;
    };
    const QList<Row> rows {
        {"nothing changed", [](const QString &) {}, false},
        {"the pixels changed, the text kept",
            [](const QString &path) {
                QImageReader original(path, "png");
                QImageWriter edited(path + QStringLiteral(".edited"), "png");
                for (const QString &key : original.textKeys())
                    edited.setText(key, original.text(key));
                ASSERT_TRUE(edited.write(artwork(Qt::red).scaled(256, 256)));
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(QFile::rename(path + QStringLiteral(".edited"), path));
            },
            true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("icons/hicolor/256x256/apps/local.test.png"));
        ASSERT_TRUE(UserThemeIcon(path).write(DeferredPicture(QStringLiteral("blue"), [&] { return blue; })));
        row.between(path);
        struct stat before = {};
        ::stat(QFile::encodeName(path).constData(), &before);

        int draws = 0;
        const DeferredPicture restart(QStringLiteral("blue"), [&] {
            ++draws;
            return blue;
        });
        ASSERT_TRUE(UserThemeIcon(path).write(restart));
        const QImage copy = restart.scaledToFit(128);
        EXPECT_EQ(draws, row.rewritten ? 1 : 0);
        struct stat after = {};
        ::stat(QFile::encodeName(path).constData(), &after);
        EXPECT_EQ(after.st_ino != before.st_ino || nanoseconds(after) != nanoseconds(before), row.rewritten);
        EXPECT_EQ(QImage(path).pixelColor(128, 128).rgb(), QColor(30, 110, 230).rgb());
        // Made from the file's copy while the icon is not drawn, from the icon once it is.
        const auto fitted = [](const QImage &image, int side) {
            return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        };
        const QImage expected = row.rewritten ? fitted(blue, 128) : fitted(fitted(blue, 256), 128);
        EXPECT_EQ(copy.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

// A theme file missing or written for another icon is scaled from a larger copy written for
// the same icon (the bundle's icon file at a first start in a new home) without drawing the
// icon, to the very pixels the drawn icon gives; a larger copy of another icon, or one too
// small, leaves the icon to be drawn.
TEST(UserThemeIcon, AMissingFileIsScaledFromALargerCopyOfTheSameIcon)
{
    // Soft edges, so that a premultiplied picture that went through straight alpha shows.
    QImage blue = artwork(QColor(30, 110, 230));
    {
        QPainter painter(&blue);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(250, 200, 20, 90));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(40.5, 300.25, 700, 333));
    }
    struct Row
    {
        const char *name;
        QString copyName;
        int copySide;
        bool drawn;
    };
    const QList<Row> rows {
        {"a copy of the same icon", QStringLiteral("blue"), 1024, false},
        {"a copy of another icon", QStringLiteral("green"), 1024, true},
        {"a copy smaller than the file", QStringLiteral("blue"), 128, true},
        {"no copy", QString(), 0, true},
    };
    QTemporaryDir reference;
    const QString drawnPath = reference.filePath(QStringLiteral("drawn.png"));
    ASSERT_TRUE(
        UserThemeIcon(drawnPath).write(DeferredPicture(QStringLiteral("blue"), [&] { return blue; })));
    QFile drawnFile(drawnPath);
    ASSERT_TRUE(drawnFile.open(QIODevice::ReadOnly));
    const QByteArray drawnBytes = drawnFile.readAll();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("icons/hicolor/256x256/apps/local.test.png"));
        const QString copyPath = home.filePath(QStringLiteral("BundleIcon.png"));
        if (!row.copyName.isEmpty()) {
            QFile copy(copyPath);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(PngEncoding::encodeNamingSource(
                blue.scaled(row.copySide, row.copySide, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                row.copyName));
        }
        int draws = 0;
        const DeferredPicture icon(QStringLiteral("blue"), [&] {
            ++draws;
            return blue;
        });
        ASSERT_TRUE(UserThemeIcon(path, copyPath).write(icon));
        EXPECT_EQ(draws, row.drawn ? 1 : 0);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), drawnBytes);
    }
}

} // namespace
