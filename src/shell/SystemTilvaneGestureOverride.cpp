/*
 * Takes the pinch gestures over in a crash-proof order: activate() stores the current values,
 * writes zeros and reads them back to verify. restore() merges the backup into the current values,
 * writes, verifies, and only then drops the backup. Both reach the parameters only through the
 * injected read and write functions, and the backup in the user defaults links one run to the
 * next.
 */
#include "shell/SystemTilvaneGestureOverride.h"

#include "platform/JsonValue.h"
#include "platform/UserDefaults.h"

SystemTilvaneGestureOverride::SystemTilvaneGestureOverride()
    : SystemTilvaneGestureOverride(
        UserDefaults::open(), [] { return SystemGestureParameters::shared().read(); },
        [](const Values &values) { return SystemGestureParameters::shared().write(values); })
{ }

SystemTilvaneGestureOverride::SystemTilvaneGestureOverride(
    std::unique_ptr<QSettings> defaults, Read read, Write write)
    : m_defaults(std::move(defaults))
    , m_read(std::move(read))
    , m_write(std::move(write))
{ }

SystemTilvaneGestureOverride::SystemTilvaneGestureOverride(
    SystemTilvaneGestureOverride &&) noexcept = default;
SystemTilvaneGestureOverride &SystemTilvaneGestureOverride::operator=(
    SystemTilvaneGestureOverride &&) noexcept = default;
SystemTilvaneGestureOverride::~SystemTilvaneGestureOverride() = default;

// Two kinds of nullopt: a missing value, or one that is no JSON object, leaves `unusable` false,
// so activate() may store a new backup over it. An object with a non-integer member sets it true,
// and activate() then leaves it in place.
std::optional<SystemTilvaneGestureOverride::Values> SystemTilvaneGestureOverride::storedBackup(
    bool *unusable) const
{
    *unusable = false;
    const QVariant stored = m_defaults->value(kBackupKey);
    if (!stored.isValid() || stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const std::optional<JsonValue> document = JsonValue::parse(stored.toString().toUtf8());
    if (!document || document->kind() != JsonValue::Kind::Object)
        return std::nullopt;
    Values backup;
    for (const auto &[name, value] : document->members()) {
        const std::optional<qint64> number = value.toInt64();
        if (!number) {
            *unusable = true;
            return std::nullopt;
        }
        backup.insert(name, *number);
    }
    return backup;
}

void SystemTilvaneGestureOverride::store(const Values &backup)
{
    JsonValue document = JsonValue::object();
    for (const QString &name : keys) {
        if (backup.contains(name))
            document.insert(name, JsonValue::integer(backup.value(name)));
    }
    m_defaults->setValue(kBackupKey, QString::fromUtf8(document.serialize()));
    // Synced at once, so that the backup is handed to storage before activate() changes any
    // parameter.
    m_defaults->sync();
}

void SystemTilvaneGestureOverride::removeBackup()
{
    m_defaults->remove(kBackupKey);
    m_defaults->sync();
}

bool SystemTilvaneGestureOverride::activate()
{
    const std::optional<Values> current = m_read();
    if (!current)
        return false;
    bool unusable = false;
    // An existing backup wins: after a run that ended without restoring, the current values are
    // the zeros of that takeover, not the user's.
    if (!storedBackup(&unusable) && !unusable)
        store(*current);

    Values desired;
    for (const QString &name : keys)
        desired.insert(name, 0);
    if (*current == desired)
        return true;
    if (m_write(desired)) {
        if (const std::optional<Values> reread = m_read(); reread && *reread == desired)
            return true;
    }
    // A failed write may still have changed one of the two parameters.
    restore();
    return false;
}

void SystemTilvaneGestureOverride::restore()
{
    bool unusable = false;
    const std::optional<Values> backup = storedBackup(&unusable);
    if (!backup)
        return;
    const std::optional<Values> current = m_read();
    if (!current)
        return;
    Values merged = *current;
    for (auto entry = backup->cbegin(); entry != backup->cend(); ++entry) {
        // With a backup of 1 and 1 and current values 0 and 1, only the first is put back.
        if (current->contains(entry.key()) && current->value(entry.key()) == 0)
            merged.insert(entry.key(), entry.value());
    }
    // Nothing to put back, for instance when the gestures were already off before the takeover and
    // the backup holds zeros.
    if (merged == *current) {
        removeBackup();
        return;
    }
    if (!m_write(merged))
        return;
    if (const std::optional<Values> reread = m_read(); reread && *reread == merged)
        removeBackup();
}
