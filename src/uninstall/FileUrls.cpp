#include "uninstall/FileUrls.h"

#include <QDir>

namespace FileUrls {

QString standardizedPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString cleaned = QDir::cleanPath(path);
    // At the root ".." stays at the root, as the file system treats it.
    while (cleaned == u"/.." || cleaned.startsWith(u"/../"))
        cleaned = cleaned.size() == 3 ? QStringLiteral("/") : cleaned.mid(3);
    return cleaned;
}

QString standardizedPath(const QUrl &url)
{
    return standardizedPath(url.toLocalFile());
}

QUrl standardized(const QUrl &url)
{
    return QUrl::fromLocalFile(standardizedPath(url));
}

QString parentPath(const QString &path)
{
    const QString clean = standardizedPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    if (slash <= 0)
        return QStringLiteral("/");
    return clean.left(slash);
}

QString text(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QUrl> parse(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (!path.startsWith(u'/'))
        return std::nullopt;
    return url;
}

} // namespace FileUrls
