/*
 * Builds a chain of icon themes from their index.theme files, then answers lookups by walking that
 * chain and, last, the pixmap folders. The constructor does the reading through addTheme(), which
 * calls itself for inherited themes and keeps just those directories that exist under some root.
 * After construction m_themes no longer changes. findIconFile() and findInTheme() share one thing
 * that does, the mutex-guarded FolderListings, which tells them what files a folder holds. The
 * static methods supply roots and a theme name to construct with.
 */
#include "platform/IconTheme.h"

#include "platform/GnomeSettings.h"
#include "platform/PlainPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kFallbackTheme = QStringLiteral("hicolor");
const QStringList kExtensions = {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};

// Inheritance cycles and absurd chains in broken themes stop here.
constexpr int kMaxInheritanceDepth = 8;

// stat() follows links, so a link to a folder counts as a folder. Nullopt covers a missing path,
// one that cannot be reached and anything that is not a folder.
std::optional<struct stat> folderStatus(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return info;
}

} // namespace

// The cache behind the lookups. It is held by shared_ptr, so const lookups can fill it, and copies
// of an IconTheme share the same listings and mutex.
struct IconTheme::FolderListings
{
    struct Listing
    {
        timespec modified {};
        QSet<QString> names;
    };

    // The file `name` plus one of the icon extensions in `folder`, or empty.
    QString find(const QString &folder, const QString &name)
    {
        // Taken before the folder is listed: a file added between the two steps gives the folder a
        // newer time than the one stored, so a later call lists it again. The other order could
        // keep a stale listing.
        const auto status = folderStatus(folder);
        if (!status)
            return {};
        // Held until the return, since `listing` points into the shared hash and an insert by
        // another thread could move its entries.
        QMutexLocker lock(&mutex);
        auto listing = listings.find(folder);
        if (listing == listings.end() || listing->modified.tv_sec != status->st_mtim.tv_sec
            || listing->modified.tv_nsec != status->st_mtim.tv_nsec) {
            const QStringList entries = QDir(folder).entryList(QDir::Files);
            listing = listings.insert(
                folder, Listing {status->st_mtim, QSet<QString>(entries.cbegin(), entries.cend())});
        }
        // The order of kExtensions decides: where a folder has both app.png and app.svg, the .png
        // is returned.
        for (const QString &extension : kExtensions) {
            if (listing->names.contains(name + extension))
                return folder + QLatin1Char('/') + name + extension;
        }
        return {};
    }

    QMutex mutex;
    QHash<QString, Listing> listings;
};

// Compares in real pixels, which are the nominal sizes times the scale: a Fixed directory of size
// 24 at scale 2 fits a request for 48. With size 48, threshold 2 and scale 1, requests from 46 to
// 50 fit.
bool IconTheme::Directory::matches(int pixelSize) const
{
    switch (type) {
    case Type::Fixed:
        return size * scale == pixelSize;
    case Type::Scalable:
        return minSize * scale <= pixelSize && pixelSize <= maxSize * scale;
    case Type::Threshold:
        return (size - threshold) * scale <= pixelSize && pixelSize <= (size + threshold) * scale;
    }
    return false;
}

// The threshold is left out here: findInTheme() asks for this only after matches() has said no, to
// measure how far off the directory is.
int IconTheme::Directory::lowestPixelSize() const
{
    return (type == Type::Scalable ? minSize : size) * scale;
}

int IconTheme::Directory::highestPixelSize() const
{
    return (type == Type::Scalable ? maxSize : size) * scale;
}

IconTheme::IconTheme(QStringList iconRoots, QStringList pixmapRoots, const QString &themeName)
    : m_iconRoots(std::move(iconRoots))
    , m_pixmapRoots(std::move(pixmapRoots))
    , m_listings(std::make_shared<FolderListings>())
{
    addTheme(themeName.isEmpty() ? kFallbackTheme : themeName, 0);
    // hicolor may already have come in as a parent of the named theme; then it keeps its place in
    // the chain.
    if (!themeChain().contains(kFallbackTheme))
        addTheme(kFallbackTheme, 0);
}

QStringList IconTheme::standardIconRoots()
{
    // The order is the precedence: lookups try the folders of a directory in root order, so the
    // user's own icons come before system-wide ones.
    QStringList roots {QDir::homePath() + QStringLiteral("/.icons")};
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    roots << dataHome + QStringLiteral("/icons");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // An empty part, as in "/usr/share:", would otherwise turn into the root "/icons".
    for (const QString &dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        roots << dir + QStringLiteral("/icons");
    return roots;
}

QStringList IconTheme::standardPixmapRoots()
{
    return {QStringLiteral("/usr/share/pixmaps")};
}

QString IconTheme::currentThemeName()
{
    // The name becomes a folder name below the roots, so a setting that is not a plain file name
    // is passed over and the next source is asked.
    if (const auto gnome = GnomeSettings::string("org.gnome.desktop.interface", "icon-theme");
        gnome && isPlainFileName(*gnome))
        return *gnome;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    const QString kdeglobals = configHome + QStringLiteral("/kdeglobals");
    if (QFileInfo(kdeglobals).isFile()) {
        const QString kde
            = QSettings(kdeglobals, QSettings::IniFormat).value(QStringLiteral("Icons/Theme")).toString();
        if (isPlainFileName(kde))
            return kde;
    }
    return kFallbackTheme;
}

QStringList IconTheme::themeChain() const
{
    QStringList names;
    for (const Theme &theme : m_themes)
        names << theme.name;
    return names;
}

void IconTheme::addTheme(const QString &name, int depth)
{
    // themeChain() holds the themes added so far, so a cycle A, B, A ends at the second A, and a
    // parent shared by two themes is read once.
    if (!isPlainFileName(name) || depth > kMaxInheritanceDepth || themeChain().contains(name))
        return;
    // When no root has an index.theme for the name, the loop runs out and the chain stays as it
    // was.
    for (const QString &root : m_iconRoots) {
        const QString indexPath = root + QLatin1Char('/') + name + QStringLiteral("/index.theme");
        if (!QFileInfo(indexPath).isFile())
            continue;
        QSettings index(indexPath, QSettings::IniFormat);
        Theme theme {name, {}};
        const QStringList directories = index.value(QStringLiteral("Icon Theme/Directories")).toStringList()
            + index.value(QStringLiteral("Icon Theme/ScaledDirectories")).toStringList();
        for (const QString &path : directories) {
            // The path is appended to a theme folder below, and a ".." part could lead out of it.
            if (path.isEmpty() || path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
                continue;
            index.beginGroup(path);
            Directory directory;
            directory.path = path;
            directory.size = index.value(QStringLiteral("Size")).toInt();
            directory.scale = std::max(1, index.value(QStringLiteral("Scale"), 1).toInt());
            // Size has to be read before these two, as it is the default for both.
            directory.minSize = index.value(QStringLiteral("MinSize"), directory.size).toInt();
            directory.maxSize = index.value(QStringLiteral("MaxSize"), directory.size).toInt();
            directory.threshold = index.value(QStringLiteral("Threshold"), 2).toInt();
            const QString type = index.value(QStringLiteral("Type"), QStringLiteral("Threshold")).toString();
            directory.type = type == QLatin1String("Fixed") ? Directory::Type::Fixed
                : type == QLatin1String("Scalable")         ? Directory::Type::Scalable
                                                            : Directory::Type::Threshold;
            // Closed before the checks below can skip the directory: a group left open would
            // prefix the keys read later, Inherits among them.
            index.endGroup();
            if (directory.size <= 0)
                continue;
            for (const QString &iconRoot : m_iconRoots) {
                const QString folder = iconRoot + QLatin1Char('/') + name + QLatin1Char('/') + path;
                if (folderStatus(folder))
                    directory.folders << folder;
            }
            if (!directory.folders.isEmpty())
                theme.directories << directory;
        }
        const QStringList parents = index.value(QStringLiteral("Icon Theme/Inherits")).toStringList();
        // Added before its parents are visited, which puts a theme ahead of what it inherits and
        // lets the check at the top see it.
        m_themes << theme;
        for (const QString &parent : parents)
            addTheme(parent.trimmed(), depth + 1);
        return;
    }
}

QString IconTheme::findIconFile(const QString &name, int pixelSize) const
{
    if (!isPlainFileName(name))
        return {};
    // Theme order outranks fit: an icon of the wrong size in an earlier theme wins over an exact
    // one in a later theme.
    for (const Theme &theme : m_themes) {
        const QString found = findInTheme(theme, name, pixelSize);
        if (!found.isEmpty())
            return found;
    }
    for (const QString &root : m_pixmapRoots) {
        const QString found = m_listings->find(root, name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString IconTheme::findInTheme(const Theme &theme, const QString &name, int pixelSize) const
{
    // Fitting directories first, then those above the request (closest first), then those
    // below it (closest first): an icon scaled down looks better than one scaled up.
    auto rank = [pixelSize](const Directory &directory) {
        if (directory.matches(pixelSize))
            return std::pair {0, 0};
        if (directory.lowestPixelSize() > pixelSize)
            return std::pair {1, directory.lowestPixelSize() - pixelSize};
        return std::pair {2, pixelSize - directory.highestPixelSize()};
    };
    // Pairs of rank and index, compared by group first and distance second. For a request of 48,
    // Fixed directories of 32, 48, 64 and 256 rank {2, 16}, {0, 0}, {1, 16} and {1, 208}, so they
    // are tried as 48, 64, 256, 32.
    std::vector<std::pair<std::pair<int, int>, qsizetype>> order;
    order.reserve(theme.directories.size());
    for (qsizetype index = 0; index < theme.directories.size(); ++index)
        order.emplace_back(rank(theme.directories[index]), index);
    // Stable, so directories of equal rank keep the order index.theme gave them.
    std::stable_sort(
        order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : order) {
        for (const QString &folder : theme.directories[entry.second].folders) {
            const QString found = m_listings->find(folder, name);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}
