#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One entry of the user's layout: an application or a folder of applications.
struct LayoutItem
{
    enum class Kind { App, Folder };

    QString id; // application id, or a folder's upper-case UUID
    Kind kind = Kind::App;
    QString title; // a folder's name; empty for an application
    QStringList apps; // a folder's member application ids in display order

    static LayoutItem app(const QString &id);
    // A folder with a freshly generated id.
    static LayoutItem folder(const QStringList &apps, const QString &title = QStringLiteral("文件夹"));

    bool isApp() const { return kind == Kind::App; }
    bool isFolder() const { return kind == Kind::Folder; }

    friend bool operator==(const LayoutItem &, const LayoutItem &) = default;
};

QString toString(LayoutItem::Kind kind);
std::optional<LayoutItem::Kind> layoutItemKindFromString(const QString &text);

// A new folder id: a random UUID in its canonical 36-character upper-case form.
QString newFolderID();
