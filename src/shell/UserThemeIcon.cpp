#include "shell/UserThemeIcon.h"

#include "model/PngEncoding.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <sys/time.h>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(themeIconLog, "tilvane.icon.theme")

} // namespace

QString UserThemeIcon::pathFor(const QString &identifier)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(kSide) + identifier + QStringLiteral(".png");
}

UserThemeIcon::UserThemeIcon(QString path, QString largerCopy)
    : m_path(std::move(path))
    , m_largerCopy(std::move(largerCopy))
{ }

QImage UserThemeIcon::largestAtHand(const DeferredPicture &icon) const
{
    // Reading a picture written at an earlier start costs a fraction of drawing it from the
    // artwork (the first start in a new home, with the program's bundle written before).
    if (!icon.isDrawn() && !m_largerCopy.isEmpty()) {
        const QImage copy = PngEncoding::readSource(m_largerCopy, icon.name());
        if (!copy.isNull() && std::max(copy.width(), copy.height()) >= kSide) {
            // As drawn: premultiplied, so that it scales to the very pixels the drawn icon would.
            return copy.hasAlphaChannel() ? copy.convertToFormat(QImage::Format_ARGB32_Premultiplied) : copy;
        }
    }
    return icon.image();
}

bool UserThemeIcon::write(const DeferredPicture &icon)
{
    if (m_path.isEmpty() || icon.isNull())
        return false;
    // Written at this or an earlier start: neither drawn, encoded nor announced again.
    if (const QImage written = PngEncoding::readSource(m_path, icon.name()); !written.isNull()) {
        icon.offerCopy(written);
        return true;
    }
    const QImage scaled
        = largestAtHand(icon).scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QByteArray png = PngEncoding::encodeNamingSource(scaled, icon.name());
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
    icon.offerCopy(scaled);
    return true;
}
