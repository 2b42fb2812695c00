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

QString lastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString pathExtension(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

QString deletingPathExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype slash = name.lastIndexOf(u'/');
    return dot <= slash + 1 ? name : name.left(dot);
}

QString text(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QUrl> parse(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // A host would make the local path a network path ("//host/…") that standardises into
    // another, local one.
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return std::nullopt;
    const QString path = url.toLocalFile();
    // A NUL ("%00") would cut the path short at every file-system call, so that the entry
    // names one item while another is checked and removed.
    if (!path.startsWith(u'/') || path.contains(QChar(u'\0')))
        return std::nullopt;
    return url;
}

} // namespace FileUrls
