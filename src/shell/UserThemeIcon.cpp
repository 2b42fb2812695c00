#include "shell/UserThemeIcon.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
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
    if (!m_written.isNull() && m_written == icon)
        return true;
    m_written = QImage();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QImage scaled = icon.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!scaled.save(&buffer, "PNG") || !QDir().mkpath(folder)) {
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
    m_written = icon;
    return true;
}
