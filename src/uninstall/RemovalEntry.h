#pragma once

#include "platform/JsonValue.h"
#include "uninstall/FileIdentity.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One file or folder that belongs to an application, as the related-file scan found it.
struct RemovalEntry
{
    // Declared in the order in which the panels group entries. The string value of each
    // case is both the text shown to the user and the value stored in JSON.
    enum class Category {
        Application,
        Cache,
        Preferences,
        Support,
        State,
        Container,
        Background,
        System,
        Receipts,
    };

    QUrl url;
    Category category = Category::Application;
    qint64 bytes = 0; // for a folder, the sum of the regular files inside it
    bool approximate = false; // bytes is only what could be counted
    bool needsReview = false; // uncertain match: shown, never chosen in advance
    bool selectable = false; // false for entries shown only for information
    std::optional<QString> note;
    FileIdentity identity;

    // Standardised path of url: the key of every set of chosen, removed or denied paths.
    QString id() const;
    // "仅提示" for receipts; otherwise the formatted size, with " 约" when approximate.
    QString sizeText() const;

    // All eight fields; URLs compare by their full text, so two URLs with the same id may
    // still differ.
    friend bool operator==(const RemovalEntry &a, const RemovalEntry &b);

    JsonValue toJson() const;
    static std::optional<RemovalEntry> fromJson(const JsonValue &json);
};

size_t qHash(const RemovalEntry &entry, size_t seed = 0);

QString toString(RemovalEntry::Category category);
std::optional<RemovalEntry::Category> removalCategoryFromString(const QString &text);
// Every category in declaration order.
QList<RemovalEntry::Category> allRemovalCategories();
size_t qHash(RemovalEntry::Category category, size_t seed = 0);
