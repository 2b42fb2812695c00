#pragma once

#include "model/SearchTerms.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

// One installed application as the scanner found it. Rebuilt by every scan, never stored.
struct AppRecord
{
    AppRecord() = default;
    // Search terms always follow the name: they are computed here and cannot be passed in.
    AppRecord(QString id, QString name, QString bundleID, QDateTime added, QStringList categories = {});

    QString id; // bundle path, symbolic links resolved and standardised
    // Where the scan found it when that is not `id`: the symbolic link (or the path through a
    // linked folder) that leads there. A drag out of the launcher hands over this path, as
    // the system lists the application: a link's target may be replaced (Flatpak puts a new
    // one in place at every update). Empty when found as itself.
    QString listedPath;
    QString name; // never empty
    QString bundleID; // empty when the bundle has none
    QDateTime added; // creation date, or distantPast() when unreadable
    SearchTerms searchTerms;
    // The desktop entry's categories ("System", "Utility", ...); empty for a bundle.
    QStringList categories;

    QUrl url() const { return QUrl::fromLocalFile(id); }

    // The date used when a bundle's creation date cannot be read.
    static QDateTime distantPast();

    // All fields: a record whose name, date or categories changed is a changed application.
    friend bool operator==(const AppRecord &, const AppRecord &) = default;
};

size_t qHash(const AppRecord &record, size_t seed = 0);
