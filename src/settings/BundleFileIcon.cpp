/*
 * Stores a picture as a PNG inside the bundle folder and records that file's URI in the folder's
 * GIO metadata. write() does the two in this order, so the attribute is not set to a file that
 * could not be written. Failures of the file part arrive as a bool or a FileError and leave as
 * false with a log entry; GIO's errors are told apart, since a missing metadata store counts as
 * success.
 */
#include "settings/BundleFileIcon.h"

#include "model/PngEncoding.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/GObjectPtr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include <memory>

namespace BundleFileIcon {
namespace {

Q_LOGGING_CATEGORY(lcBundleFileIcon, "tilvane.icon")

const char kCustomIconAttribute[] = "metadata::custom-icon";

using FileHandle = GObjectPtr<GFile>;

FileHandle fileFor(const QString &path)
{
    return FileHandle(g_file_new_for_path(QFile::encodeName(path).constData()));
}

QString resourcesFolder(const QString &bundle)
{
    return bundle + QStringLiteral("/Contents/Resources");
}

bool writePng(const DeferredPicture &picture, const QString &file)
{
    // The next start finds the same picture there without drawing or encoding it again (a
    // 1024-pixel artwork and its PNG cost a large share of the start).
    if (PngEncoding::fileHoldsSource(file, picture.name()))
        return true;
    // Encodes under the same name that fileHoldsSource() is asked about above, which is how a
    // later call recognises the file.
    const QByteArray png = PngEncoding::encodeNamingSource(picture.image(), picture.name());
    if (png.isEmpty()) {
        qCWarning(lcBundleFileIcon) << "Cannot encode the bundle icon";
        return false;
    }
    // mkpath() also succeeds when the folder exists already, so only a real failure ends here.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        qCWarning(lcBundleFileIcon).noquote() << QStringLiteral("Cannot create the folder of %1").arg(file);
        return false;
    }
    try {
        AtomicFile::write(file, png);
    } catch (const FileError &error) {
        qCWarning(lcBundleFileIcon).noquote() << error.localizedDescription();
        return false;
    }
    return true;
}

} // namespace

QString iconFile(const QString &bundle)
{
    return resourcesFolder(bundle) + QStringLiteral("/BundleIcon.png");
}

bool write(const DeferredPicture &picture, const QString &bundle)
{
    if (picture.isNull())
        return false;
    const QString file = iconFile(bundle);
    if (!writePng(picture, file))
        return false;
    gchar *uri = g_filename_to_uri(QFile::encodeName(file).constData(), nullptr, nullptr);
    if (!uri)
        return false;
    GError *error = nullptr;
    const gboolean set = g_file_set_attribute_string(
        fileFor(bundle).get(), kCustomIconAttribute, uri, G_FILE_QUERY_INFO_NONE, nullptr, &error);
    // Freed before the result is looked at, so that none of the returns below has to do it.
    g_free(uri);
    // Must come before the general failure check, which would report this case as false.
    if (!set && error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)) {
        // No metadata store on this desktop (no gvfs metadata daemon): no file manager
        // here can show a custom folder icon, so there is nothing left to record.
        qCDebug(lcBundleFileIcon).noquote()
            << QStringLiteral("No file metadata on this desktop: %1").arg(QString::fromUtf8(error->message));
        g_error_free(error);
        return true;
    }
    if (!set) {
        qCWarning(lcBundleFileIcon).noquote()
            << QStringLiteral("Cannot set the file icon of %1: %2")
                   .arg(bundle, QString::fromUtf8(error ? error->message : "unknown error"));
        if (error)
            g_error_free(error);
        return false;
    }
    return true;
}

QString customIconAttribute(const QString &path)
{
    GFileInfo *info = g_file_query_info(
        fileFor(path).get(), kCustomIconAttribute, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    if (!info)
        return {};
    QString value;
    // The string belongs to `info`, so it is copied into a QString before the reference is
    // dropped.
    if (const char *stored = g_file_info_get_attribute_string(info, kCustomIconAttribute))
        value = QString::fromUtf8(stored);
    g_object_unref(info);
    return value;
}

bool userCanWrite(const QString &bundle)
{
    const QString resources = resourcesFolder(bundle);
    // Only one folder is asked: when Contents/Resources exists but is read-only, the answer is
    // false even if the bundle itself is writable.
    const QString folder = QFileInfo(resources).isDir() ? resources : bundle;
    // AT_EACCESS: the effective (file-system) identity decides, as it does for the write.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
}

} // namespace BundleFileIcon
