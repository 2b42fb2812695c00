#include "shell/ApplicationAppearance.h"

#include "session/PortalSettings.h"
#include "shell/DarkAppearance.h"
#include "views/SchemePalette.h"
#include "views/SystemFont.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>

#include <utility>

namespace {

// Fusion draws every control from the palette alone; a desktop's own style may not, and then
// the palettes given here would not show.
void useFusion()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) == 0)
        return;
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
}

} // namespace

ApplicationAppearance::ApplicationAppearance(
    const PortalSettings &portal, StoredColorScheme storedColorScheme, QObject *parent)
    : QObject(parent)
    , m_portal(portal)
    , m_storedColorScheme(std::move(storedColorScheme))
    , m_desktopFont(QGuiApplication::font())
{
    // A new style gives the application its own palette: the desktop's is read after it.
    useFusion();
    m_desktopPalette = QGuiApplication::palette();
    SystemFont::applyToApplication();
    connect(&portal, &PortalSettings::colorSchemeChanged, this, [this] {
        applyPalette();
        Q_EMIT changed();
    });
    QCoreApplication::instance()->installEventFilter(this);
    applyPalette();
}

ApplicationAppearance::~ApplicationAppearance()
{
    if (m_appliedDark)
        setApplicationPalette(m_desktopPalette);
    QGuiApplication::setFont(m_desktopFont);
}

ApplicationAppearance::StoredColorScheme ApplicationAppearance::defaultStoredColorScheme()
{
    return DarkAppearance::storedColorScheme;
}

std::optional<bool> ApplicationAppearance::statedDark() const
{
    return DarkAppearance::stated(
        m_storedColorScheme ? m_storedColorScheme() : std::nullopt, m_portal.colorScheme());
}

bool ApplicationAppearance::isDark() const
{
    if (const auto stated = statedDark())
        return *stated;
    return DarkAppearance::paletteIsDark(QGuiApplication::palette());
}

void ApplicationAppearance::applyPalette()
{
    const std::optional<bool> dark = statedDark();
    if (dark == m_appliedDark)
        return;
    if (!m_appliedDark)
        m_desktopPalette = QGuiApplication::palette();
    m_appliedDark = dark;
    setApplicationPalette(dark ? SchemePalette::of(*dark) : m_desktopPalette);
}

void ApplicationAppearance::setApplicationPalette(const QPalette &palette)
{
    m_settingPalette = true;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setPalette(palette);
    else
        QGuiApplication::setPalette(palette);
    m_settingPalette = false;
}

bool ApplicationAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // Every widget hears of a new application palette too; the application object only once.
    // A palette given here follows a change already announced.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange
        && !m_settingPalette)
        Q_EMIT changed();
    return QObject::eventFilter(watched, event);
}
