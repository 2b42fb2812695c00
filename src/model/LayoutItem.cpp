/*
 * Builds layout items and converts their kind to and from text names, which are matched exactly,
 * so "Folder" yields no kind.
 */
#include "model/LayoutItem.h"

#include <QUuid>

LayoutItem LayoutItem::app(const QString &id)
{
    return LayoutItem {id, Kind::App, QString(), {}};
}

LayoutItem LayoutItem::folder(const QStringList &apps, const QString &title)
{
    return LayoutItem {newFolderID(), Kind::Folder, title, apps};
}

QString toString(LayoutItem::Kind kind)
{
    return kind == LayoutItem::Kind::Folder ? QStringLiteral("folder") : QStringLiteral("app");
}

std::optional<LayoutItem::Kind> layoutItemKindFromString(const QString &text)
{
    if (text == u"app")
        return LayoutItem::Kind::App;
    if (text == u"folder")
        return LayoutItem::Kind::Folder;
    return std::nullopt;
}

QString newFolderID()
{
    // QUuid writes its hex digits in lower case, so they are raised here.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
