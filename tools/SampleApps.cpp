/*
 * Turns specs into files: writeBundle() lays out an application folder and writeDesktopEntry() a
 * text entry, both through writeFixtureFile(). Either returns an empty path on failure, and
 * writeBundle() stops at the first one, leaving in place what it has written so far. Icons are
 * drawn by sampleIcon(), encoded as ICNS or PNG and kept in a cache per thread. writeBundleTree()
 * repeats writeBundle() with names and folders derived from a running number.
 */
#include "SampleApps.h"

#include "FixtureFiles.h"
#include "IconFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>

namespace SampleApps {

namespace {

// Trees of thousands of bundles share a few icons: encode each once per thread.
QByteArray iconFileData(IconFormat format, const QColor &color, int size)
{
    // One cache per thread needs no lock. Entries stay until the thread ends, so it grows with the
    // distinct combinations of format, colour and size.
    thread_local QHash<QString, QByteArray> encoded;
    const QString key = QStringLiteral("%1 %2 %3").arg(int(format)).arg(color.rgba()).arg(size);
    auto it = encoded.find(key);
    if (it == encoded.end()) {
        const QImage image = sampleIcon(color, size);
        it = encoded.insert(key, format == IconFormat::Icns ? icnsData(image) : IconFixtures::png(image));
    }
    return *it;
}

QString listValue(const QStringList &values)
{
    // The values System and Monitor become "System;Monitor;". An empty list stays an empty string,
    // which makes desktopEntryText() leave the key out.
    return values.isEmpty() ? QString() : values.join(u';') + u';';
}

} // namespace

QVariantMap standardInfo(const QString &name, const QString &identifier)
{
    QVariantMap info {
        {QStringLiteral("CFBundleName"), name},
        {QStringLiteral("CFBundleExecutable"), QString(name).remove(u' ')},
        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0")},
        {QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL")},
    };
    if (!identifier.isEmpty())
        info.insert(QStringLiteral("CFBundleIdentifier"), identifier);
    return info;
}

QString writeBundle(const QString &folder, const BundleSpec &spec)
{
    const QString bundle = QDir(folder).absoluteFilePath(spec.path);
    const QString contents = bundle + QStringLiteral("/Contents");
    if (!QDir().mkpath(contents))
        return QString();

    // A copy, because the icon step may add a key; that step therefore has to come before the list
    // is serialized.
    QVariantMap info = spec.info;
    if (spec.icon != IconFormat::None) {
        const QString key = QStringLiteral("CFBundleIconFile");
        QString iconFile = info.value(key).toString();
        if (iconFile.isEmpty()) {
            iconFile = QStringLiteral("AppIcon");
            info.insert(key, iconFile);
        }
        // Just the file name gets the extension, not the key: the list says "AppIcon" while the
        // file is AppIcon.icns.
        if (QFileInfo(iconFile).suffix().isEmpty())
            iconFile += spec.icon == IconFormat::Icns ? QStringLiteral(".icns") : QStringLiteral(".png");
        if (!writeFixtureFile(contents + QStringLiteral("/Resources/") + iconFile,
                iconFileData(spec.icon, spec.iconColor, spec.iconSize)))
            return QString();
    }

    const QString executable = info.value(QStringLiteral("CFBundleExecutable")).toString();
    // toString() would also turn a number into text. The type check keeps such a value from naming
    // a script, while it still goes into the list as given.
    if (info.value(QStringLiteral("CFBundleExecutable")).typeId() == QMetaType::QString
        && !executable.isEmpty()) {
        const QFile::Permissions run = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        if (!writeFixtureFile(contents + QStringLiteral("/MacOS/") + executable, "#!/bin/sh\nexit 0\n", run))
            return QString();
    }

    if (!spec.withoutInfoPlist) {
        // The test is whether raw bytes were set, not whether there are any, so an empty array
        // writes an empty file. With raw bytes, an icon key added above does not reach the disk.
        const QByteArray plist
            = spec.rawInfoPlist ? *spec.rawInfoPlist : PropertyList::serialize(info, spec.format);
        if (!writeFixtureFile(contents + QStringLiteral("/Info.plist"), plist))
            return QString();
    }

    // These come after the icon and the script, so a resource with the icon's file name replaces
    // the icon.
    for (const auto &[fileName, data] : spec.resources) {
        if (!writeFixtureFile(contents + QStringLiteral("/Resources/") + fileName, data))
            return QString();
    }

    for (auto it = spec.localizedInfo.cbegin(); it != spec.localizedInfo.cend(); ++it) {
        const QString strings = contents + QStringLiteral("/Resources/") + it.key()
            + QStringLiteral(".lproj/InfoPlist.strings");
        if (!writeFixtureFile(strings, PropertyList::serialize(it.value(), PropertyList::Format::Binary)))
            return QString();
    }
    return bundle;
}

QByteArray desktopEntryText(const DesktopEntrySpec &spec)
{
    QString text = QStringLiteral("[Desktop Entry]\n");
    // Fields left empty produce no line at all. Values go in without escaping, so a line break in
    // one would start a new line of the entry.
    auto line = [&text](const QString &key, const QString &value) {
        if (!value.isEmpty())
            text += key + u'=' + value + u'\n';
    };
    line(QStringLiteral("Type"), spec.type);
    line(QStringLiteral("Name"), spec.name);
    for (auto it = spec.localizedNames.cbegin(); it != spec.localizedNames.cend(); ++it)
        line(QStringLiteral("Name[") + it.key() + u']', it.value());
    line(QStringLiteral("Exec"), spec.exec);
    line(QStringLiteral("Icon"), spec.icon);
    line(QStringLiteral("Categories"), listValue(spec.categories));
    line(QStringLiteral("OnlyShowIn"), listValue(spec.onlyShowIn));
    line(QStringLiteral("NotShowIn"), listValue(spec.notShowIn));
    if (spec.noDisplay)
        line(QStringLiteral("NoDisplay"), QStringLiteral("true"));
    if (spec.hidden)
        line(QStringLiteral("Hidden"), QStringLiteral("true"));
    text += spec.extraLines;
    // Also covers extra lines given without a final line break, so the text ends in exactly the
    // break it needs.
    if (!text.endsWith(u'\n'))
        text += u'\n';
    return text.toUtf8();
}

QString writeDesktopEntry(const QString &folder, const DesktopEntrySpec &spec)
{
    const QString path = QDir(folder).absoluteFilePath(spec.fileName);
    return writeFixtureFile(path, desktopEntryText(spec)) ? path : QString();
}

QImage sampleIcon(const QColor &color, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the corners outside the tile are not painted over.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // At 128 pixels the tile starts 12.8 in from each edge, and the lighter disc is 38.4 across
    // and centred.
    const qreal inset = size * 0.1;
    painter.drawRoundedRect(
        QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size * 0.22, size * 0.22);
    painter.setBrush(color.lighter(160));
    painter.drawEllipse(QRectF(size * 0.35, size * 0.35, size * 0.3, size * 0.3));
    return image;
}

QByteArray icnsData(const QImage &image)
{
    static const QList<int> widths {16, 32, 64, 128, 256, 512, 1024};
    // IconFixtures::icns() has entry types for these widths alone, and the entry has to be square.
    // A 100 × 50 image is therefore stretched to 128 × 128 below.
    if (widths.contains(image.width()) && image.width() == image.height())
        return IconFixtures::icns({image});
    return IconFixtures::icns({image.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
}

QStringList writeBundleTree(const QString &root, int count, int perFolder, bool withIcons)
{
    QStringList paths;
    paths.reserve(count);
    // Keeps the division below from dividing by zero.
    perFolder = qMax(1, perFolder);
    for (int n = 0; n < count; ++n) {
        // With 50 bundles per folder, number 1234 falls in leaf 24 and becomes "Vendor 2/Suite
        // 4/App 1234.app".
        const int leaf = n / perFolder;
        // Two levels of ordinary folders above each leaf: vendors, then suites.
        const QString relative
            = QStringLiteral("Vendor %1/Suite %2/App %3.app").arg(leaf / 10).arg(leaf % 10).arg(n);
        BundleSpec spec;
        spec.path = relative;
        spec.info = standardInfo(QStringLiteral("App %1").arg(n), QStringLiteral("org.example.app%1").arg(n));
        // Even numbers get XML and odd ones binary, so a tree of two or more bundles holds both
        // formats.
        spec.format = n % 2 ? PropertyList::Format::Binary : PropertyList::Format::Xml;
        spec.icon = withIcons ? IconFormat::Icns : IconFormat::None;
        const QString path = writeBundle(root, spec);
        // The first failure ends the tree. A caller notices it by a list shorter than `count`.
        if (path.isEmpty())
            return paths;
        paths.append(path);
    }
    return paths;
}

} // namespace SampleApps
