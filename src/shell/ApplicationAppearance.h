#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class PortalSettings;

// The appearance the program's own icon follows, read anew at every question (see
// DarkAppearance::decide), and the two observers that say it may have changed: the portal's
// colour-scheme setting and the application's palette.
class ApplicationAppearance : public QObject
{
    Q_OBJECT

public:
    // Reads the stored colour scheme (tests replace GNOME's setting).
    using StoredColorScheme = std::function<std::optional<QString>()>;

    // Follows `portal`, which must outlive this object, and the application's palette.
    explicit ApplicationAppearance(const PortalSettings &portal,
        StoredColorScheme storedColorScheme = defaultStoredColorScheme(), QObject *parent = nullptr);

    // DarkAppearance::storedColorScheme.
    static StoredColorScheme defaultStoredColorScheme();

    // Whether the dark variant applies now.
    bool isDark() const;

Q_SIGNALS:
    // The portal's colour scheme changed, or the application's palette did.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const PortalSettings &m_portal;
    StoredColorScheme m_storedColorScheme;
};
