#pragma once

#include "platform/PropertyList.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Writes sample applications into a folder for tests, benchmarks and demos: `.app`
// bundles laid out as the launcher reads them, and freedesktop desktop entries.
namespace SampleApps {

enum class IconFormat { None, Icns, Png };

struct BundleSpec
{
    // Relative to the target folder; may hold subfolders ("Vendor/Mail.app").
    QString path;
    // Written to Contents/Info.plist as given. A string "CFBundleExecutable" gets an
    // executable shell script in Contents/MacOS; see `icon` for "CFBundleIconFile".
    QVariantMap info;
    PropertyList::Format format = PropertyList::Format::Xml;
    // Written to Contents/Info.plist instead of `info` (a broken or oversized list).
    std::optional<QByteArray> rawInfoPlist;
    // Leaves Contents/Info.plist out altogether.
    bool withoutInfoPlist = false;
    // The icon goes to Contents/Resources/<CFBundleIconFile>, with ".icns" or ".png"
    // appended when the value has no extension; without the key it is named "AppIcon"
    // and the key is added to the written Info.plist.
    IconFormat icon = IconFormat::Icns;
    QColor iconColor = QColor(0x2f, 0x6f, 0xeb);
    int iconSize = 128;
    // Language ("en", "zh-Hans", ...) → keys written as a binary property list to
    // Contents/Resources/<language>.lproj/InfoPlist.strings.
    QMap<QString, QVariantMap> localizedInfo;
    // More files for Contents/Resources: file name (may hold subfolders) → contents.
    QList<QPair<QString, QByteArray>> resources;
};

// Typical keys of a bundle: name, identifier, executable "<name without spaces>",
// version "1.0". An empty identifier is left out.
QVariantMap standardInfo(const QString &name, const QString &identifier = QString());

// Creates the bundle (and missing parent folders) under `folder`. Returns the bundle's
// absolute path, or an empty string when something could not be written.
QString writeBundle(const QString &folder, const BundleSpec &spec);

struct DesktopEntrySpec
{
    // Relative to the target folder; a subfolder makes a desktop-file id with "-".
    QString fileName;
    QString name;
    // Locale ("zh_CN", "de", ...) → localized name, written as Name[locale].
    QMap<QString, QString> localizedNames;
    QString type = QStringLiteral("Application");
    QString exec = QStringLiteral("/bin/true");
    QString icon;
    QStringList categories;
    bool noDisplay = false;
    bool hidden = false;
    QStringList onlyShowIn;
    QStringList notShowIn;
    // Appended verbatim to the [Desktop Entry] group ("Key=Value" lines).
    QString extraLines;
};

// The text of the entry: one [Desktop Entry] group, lists ending with ";".
QByteArray desktopEntryText(const DesktopEntrySpec &spec);

// Creates the entry file (and missing parent folders). Returns its absolute path, or an
// empty string on failure.
QString writeDesktopEntry(const QString &folder, const DesktopEntrySpec &spec);

// A square icon of `size` pixels: a rounded tile in `color`.
QImage sampleIcon(const QColor &color, int size = 128);

// An 'icns' container holding `image` as one PNG entry (type chosen by the image's
// width: 16…1024; other sizes are scaled to 128 and stored as 'ic07').
QByteArray icnsData(const QImage &image);

// `count` bundles named "App <n>.app" spread over nested folders, `perFolder` bundles in
// each leaf folder, for benchmarks. Icons are left out unless `withIcons`. Returns the
// bundles' paths.
QStringList writeBundleTree(const QString &root, int count, int perFolder = 50, bool withIcons = false);

} // namespace SampleApps
