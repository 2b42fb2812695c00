#include "shell/UserThemeIcon.h"

#include "model/PngEncoding.h"
#include "platform/AtomicFile.h"
#include "platform/PictureFingerprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <sys/time.h>

namespace {

Q_LOGGING_CATEGORY(themeIconLog, "tilvane.icon.theme")

} // namespace

QString UserThemeIcon::pathFor(const QString &identifier)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(kSide) + identifier + QStringLiteral(".png");
}

UserThemeIcon::UserThemeIcon(QString path)
    : m_path(std::move(path))
{ }

bool UserThemeIcon::write(const QImage &icon)
{
    if (m_path.isEmpty() || icon.isNull())
        return false;
    const QByteArray fingerprint = PictureFingerprint::of(icon);
    if (m_written == fingerprint)
        return true;
    m_written.clear();
    const QImage scaled = icon.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Written at an earlier start: neither encoded again nor announced to the desktop.
    const QString digest = PngEncoding::pictureDigest(scaled);
    if (PngEncoding::fileHoldsPicture(m_path, digest)) {
        m_written = fingerprint;
        return true;
    }
    const QByteArray png = PngEncoding::encodeNamingPicture(scaled, digest);
    const QString folder = QFileInfo(m_path).absolutePath();
    if (png.isEmpty() || !QDir().mkpath(folder)) {
        qCWarning(themeIconLog) << "cannot write the theme icon" << m_path;
        return false;
    }
    try {
        AtomicFile::write(m_path, png);
    } catch (const FileError &error) {
        qCWarning(themeIconLog) << "cannot write the theme icon:" << error.localizedDescription();
        return false;
    }
    // Icon themes notice new files by the time of the theme's own folder (…/hicolor).
    const QByteArray theme
        = QFile::encodeName(QFileInfo(folder + QStringLiteral("/../..")).canonicalFilePath());
    if (!theme.isEmpty())
        ::utimes(theme.constData(), nullptr);
    m_written = fingerprint;
    return true;
}
