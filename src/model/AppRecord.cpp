/*
 * Builds application records, supplies their fallback date and hashes them.
 */
#include "model/AppRecord.h"

#include <QTimeZone>

// searchTerms reads this->name because the parameter is already moved from; the member is declared
// earlier, so it is set by then.
AppRecord::AppRecord(QString id, QString name, QString bundleID, QDateTime added, QStringList categories)
    : id(std::move(id))
    , name(std::move(name))
    , bundleID(std::move(bundleID))
    , added(std::move(added))
    , searchTerms(this->name)
    , categories(std::move(categories))
{ }

QDateTime AppRecord::distantPast()
{
    static const QDateTime past(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    return past;
}

size_t qHash(const AppRecord &record, size_t seed)
{
    // Records that differ only in listedPath hash alike; operator== still tells them apart.
    return qHashMulti(seed, record.id, record.name, record.bundleID, record.added.toMSecsSinceEpoch(),
        record.searchTerms, record.categories);
}
