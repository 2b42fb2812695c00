#pragma once

#include <QString>

#include <functional>
#include <optional>

class LauncherModel;
class QSettings;

// What a development-preview build keeps of its launcher when it is told to make way for a
// new build (SIGUSR1): the page, the search text and whether the launcher was shown. The
// next start picks it up once. Stored in the user defaults under kKey as a JSON object, so
// that each value keeps its type; a value of the wrong type is ignored on its own.
struct PreviewSession
{
    static inline const QString kKey = QStringLiteral("PreviewSession");

    std::optional<int> page;
    std::optional<QString> query;
    std::optional<bool> visible;

    // The session of the model now, with whether the launcher window is visible.
    static PreviewSession of(const LauncherModel &model, bool visible);

    // The JSON object text: "page", "query", "visible", each only when set.
    QString toJson() const;
    // The session in `json`; none when it is not a JSON object. Members of the wrong type
    // (a page that is not a whole number, a query that is not text, ...) are left unset.
    static std::optional<PreviewSession> fromJson(const QString &json);

    // Writes the session under kKey.
    void store(QSettings &defaults) const;
    // Removes what is stored under kKey, answering it first when `read` (a preview build
    // reads it; a normal build only clears it). Nothing stored, or something that is not a
    // session object, answers none.
    static std::optional<PreviewSession> take(QSettings &defaults, bool read);

    // Puts the session back: the page (kept within the model's pages), then `show` unless
    // the launcher was hidden, then the search text, which the show would otherwise clear.
    void restore(LauncherModel &model, const std::function<void()> &show) const;

    friend bool operator==(const PreviewSession &, const PreviewSession &) = default;
};
