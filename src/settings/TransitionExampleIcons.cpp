#include "settings/TransitionExampleIcons.h"

#include "platform/ApplicationIcon.h"
#include "platform/IconTheme.h"

#include <QFileInfo>

namespace TransitionExampleIcons {

QList<Source> systemSources()
{
    return {
        {QStringLiteral("/System/Library/CoreServices/Finder.app"), QStringLiteral("system-file-manager")},
        {QStringLiteral("/System/Applications/Calendar.app"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("/Applications/Safari.app"), QStringLiteral("web-browser")},
        {QStringLiteral("/System/Applications/Photos.app"), QStringLiteral("image-x-generic")},
        {QStringLiteral("/System/Applications/Mail.app"), QStringLiteral("mail-unread")},
        {QStringLiteral("/System/Applications/Music.app"), QStringLiteral("audio-x-generic")},
        {QStringLiteral("/System/Applications/Notes.app"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("/System/Applications/System Settings.app"), QStringLiteral("preferences-system")},
    };
}

QList<QImage> load(const QList<Source> &sources, const IconTheme &theme, int pixelSize)
{
    QList<QImage> icons;
    for (const Source &source : sources) {
        QImage icon;
        if (QFileInfo::exists(source.applicationPath)) {
            icon = ApplicationIcon::forPath(source.applicationPath, pixelSize, theme);
        } else {
            const QString file = theme.findIconFile(source.themeIconName, pixelSize);
            if (!file.isEmpty())
                icon = ApplicationIcon::readImageFile(file, pixelSize);
        }
        // A desktop whose theme lacks the icon would leave the preview blank: nothing to see
        // move. The generic application icon keeps the slot.
        icons.append(icon.isNull() ? ApplicationIcon::generic(pixelSize) : icon);
    }
    return icons;
}

const QList<QImage> &systemIcons()
{
    static const QList<QImage> icons = [] {
        // Without a desktop theme of its own only hicolor is searched, which carries none of
        // these names; Adwaita, where installed, does.
        QString name = IconTheme::currentThemeName();
        if (name == u"hicolor")
            name = QStringLiteral("Adwaita");
        const IconTheme theme(IconTheme::standardIconRoots(), IconTheme::standardPixmapRoots(), name);
        return load(systemSources(), theme);
    }();
    return icons;
}

} // namespace TransitionExampleIcons
