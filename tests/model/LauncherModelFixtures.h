#pragma once

#include "model/LauncherModel.h"
#include "uninstall/RemovalReport.h"
#include "uninstall/UninstallPlan.h"

#include <QDateTime>
#include <QTimeZone>

#include <initializer_list>
#include <memory>
#include <ostream>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Small layouts for the model's tests: applications are named, their ids follow from the
// name, and the catalogue holds exactly the records a test lists.
namespace fixtures {

inline QString appID(const QString &name)
{
    return QStringLiteral("/Applications/") + name + QStringLiteral(".app");
}

inline AppRecord record(const QString &name, int day = 0)
{
    return AppRecord(appID(name), name, QString(),
        QDateTime(QDate(2024, 1, 1).addDays(day), QTime(12, 0), QTimeZone::utc()));
}

inline QHash<QString, AppRecord> catalogue(std::initializer_list<AppRecord> records)
{
    QHash<QString, AppRecord> result;
    for (const AppRecord &r : records)
        result.insert(r.id, r);
    return result;
}

// A catalogue of the named applications, added on consecutive days.
inline QHash<QString, AppRecord> catalogue(const QStringList &names)
{
    QHash<QString, AppRecord> result;
    for (int i = 0; i < names.size(); ++i)
        result.insert(appID(names[i]), record(names[i], i));
    return result;
}

inline LayoutItem appItem(const QString &name)
{
    return LayoutItem::app(appID(name));
}

inline LayoutItem folderItem(const QString &id, const QString &title, const QStringList &memberNames)
{
    QStringList members;
    for (const QString &name : memberNames)
        members.append(appID(name));
    return LayoutItem {id, LayoutItem::Kind::Folder, title, members};
}

// Application items named prefix0, prefix1, ... on the given page.
inline QList<LayoutItem> appItems(const QString &prefix, int count)
{
    QList<LayoutItem> items;
    for (int i = 0; i < count; ++i)
        items.append(appItem(prefix + QString::number(i)));
    return items;
}

inline QStringList names(const QList<LayoutItem> &items)
{
    QStringList result;
    for (const LayoutItem &item : items)
        result.append(item.isFolder() ? item.id : item.id.section(u'/', -1).chopped(4));
    return result;
}

inline SavedState grid(int columns, int rows)
{
    SavedState state;
    state.preferences.columns = columns;
    state.preferences.rows = rows;
    return state;
}

// A model that writes nothing and starts no background work.
inline std::unique_ptr<LauncherModel> makeModel(const SavedState &state = SavedState())
{
    return std::make_unique<LauncherModel>(state, false, [](const SavedState &) {});
}

// An uninstall plan made for the given home, and a report whose removal was refused.
inline UninstallPlan planFor(const QString &home)
{
    UninstallPlan plan;
    plan.application = QUrl::fromLocalFile(QStringLiteral("/Applications/Paint.app"));
    plan.applicationName = QStringLiteral("Paint");
    plan.home = QUrl::fromLocalFile(home);
    return plan;
}

inline RemovalReport reportDenying(const QStringList &paths)
{
    RemovalReport report;
    report.applicationName = QStringLiteral("Paint");
    report.accessDeniedPaths = QSet<QString>(paths.cbegin(), paths.cend());
    return report;
}

} // namespace fixtures
