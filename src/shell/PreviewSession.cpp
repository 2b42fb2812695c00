/*
 * Carries the launcher's page, query and visibility from one run to the next through a JSON string
 * in the settings. of() captures the state and store() writes it; at the next start take() reads
 * and removes it, and restore() applies it to the model. Unset fields stay out of the JSON and
 * leave the model's value alone on restore.
 */
#include "shell/PreviewSession.h"

#include "model/LauncherModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>

PreviewSession PreviewSession::of(const LauncherModel &model, bool visible)
{
    return PreviewSession {model.page(), model.query(), visible};
}

QString PreviewSession::toJson() const
{
    QJsonObject object;
    if (page)
        object.insert(QStringLiteral("page"), *page);
    if (query)
        object.insert(QStringLiteral("query"), *query);
    if (visible)
        object.insert(QStringLiteral("visible"), *visible);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<PreviewSession> PreviewSession::fromJson(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    PreviewSession session;
    const QJsonValue page = object.value(QStringLiteral("page"));
    if (page.isDouble()) {
        const double number = page.toDouble();
        // JSON numbers are doubles, and converting one outside int's range is undefined, so the
        // range is checked before the cast. 2.5 fails the whole-number test and 3000000000 the
        // upper bound; either leaves the page unset while the other members are still read.
        if (std::isfinite(number) && number == std::trunc(number) && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max())
            session.page = int(number);
    }
    const QJsonValue query = object.value(QStringLiteral("query"));
    if (query.isString())
        session.query = query.toString();
    const QJsonValue visible = object.value(QStringLiteral("visible"));
    if (visible.isBool())
        session.visible = visible.toBool();
    return session;
}

void PreviewSession::store(QSettings &defaults) const
{
    defaults.setValue(kKey, toJson());
    defaults.sync();
}

std::optional<PreviewSession> PreviewSession::take(QSettings &defaults, bool read)
{
    std::optional<PreviewSession> session;
    if (read && defaults.contains(kKey))
        session = fromJson(defaults.value(kKey).toString());
    // Removed even when it was not read or did not parse, so a stale session cannot come back at a
    // later start.
    defaults.remove(kKey);
    defaults.sync();
    return session;
}

void PreviewSession::restore(LauncherModel &model, const std::function<void()> &show) const
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: with no pages it is 0, not -1. A stored page 7 of 3 pages becomes 2.
    if (page)
        model.setPage(std::clamp(*page, 0, std::max(0, model.pageCount() - 1)));
    // A session without a stored visibility counts as shown.
    if (visible.value_or(true))
        show();
    if (query)
        model.setQuery(*query);
}
