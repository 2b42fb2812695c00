#include "shell/ApplicationAppearance.h"

#include "session/PortalSettings.h"
#include "shell/DarkAppearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <utility>

ApplicationAppearance::ApplicationAppearance(
    const PortalSettings &portal, StoredColorScheme storedColorScheme, QObject *parent)
    : QObject(parent)
    , m_portal(portal)
    , m_storedColorScheme(std::move(storedColorScheme))
{
    connect(&portal, &PortalSettings::colorSchemeChanged, this, &ApplicationAppearance::changed);
    QCoreApplication::instance()->installEventFilter(this);
}

ApplicationAppearance::StoredColorScheme ApplicationAppearance::defaultStoredColorScheme()
{
    return DarkAppearance::storedColorScheme;
}

bool ApplicationAppearance::isDark() const
{
    return DarkAppearance::decide(m_storedColorScheme ? m_storedColorScheme() : std::nullopt,
        m_portal.colorScheme(), DarkAppearance::paletteIsDark(QGuiApplication::palette()));
}

bool ApplicationAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // Every widget hears of a new application palette too; the application object only once.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        Q_EMIT changed();
    return QObject::eventFilter(watched, event);
}
