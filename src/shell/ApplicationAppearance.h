#pragma once

#include <QFont>
#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>
#include <optional>

class PortalSettings;

// The desktop's appearance as the program follows it. It answers whether the dark variant
// applies (read anew at every question, see DarkAppearance::decide) and gives the
// application the palette of the scheme the desktop states (SchemePalette, drawn by the
// Fusion style, which takes every colour from the palette), so that menus, dialogs and the
// toast are dark on a dark desktop and light on a light one. Where the desktop states no
// scheme, the application keeps the desktop theme's own palette. It also sets the one
// typeface of the program's texts (SystemFont) as the application's font.
class ApplicationAppearance : public QObject
{
    Q_OBJECT

public:
    // Reads the stored colour scheme (tests replace GNOME's setting).
    using StoredColorScheme = std::function<std::optional<QString>()>;

    // Follows `portal`, which must outlive this object, and the application's palette.
    explicit ApplicationAppearance(const PortalSettings &portal,
        StoredColorScheme storedColorScheme = defaultStoredColorScheme(), QObject *parent = nullptr);
    // Gives the application back the palette and the font it had before.
    ~ApplicationAppearance() override;

    // DarkAppearance::storedColorScheme.
    static StoredColorScheme defaultStoredColorScheme();

    // Whether the dark variant applies now.
    bool isDark() const;

    // Gives the application the palette of the scheme the desktop states now, or its own
    // palette back when it states none. Runs at construction and on every change of the
    // portal's colour scheme.
    void applyPalette();

Q_SIGNALS:
    // The portal's colour scheme changed, or the desktop's theme changed the application's
    // palette.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The scheme the stored setting or the portal states: true for dark; none without one.
    std::optional<bool> statedDark() const;
    void setApplicationPalette(const QPalette &palette);

    const PortalSettings &m_portal;
    StoredColorScheme m_storedColorScheme;
    // The palette the application had before this object gave it one of its own.
    QPalette m_desktopPalette;
    QFont m_desktopFont;
    // The scheme whose palette the application has from this object; none while it has the
    // desktop's.
    std::optional<bool> m_appliedDark;
    bool m_settingPalette = false;
};
