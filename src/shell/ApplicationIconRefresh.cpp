/*
 * Redraws the program's icon for the stored style and the current appearance and carries it
 * through one pass of apply(). The artwork goes to the bundle writer, whose callback shows it on
 * the running program and gives it to the model; the announcement follows, and the outcome then
 * sets or clears the toast. Style and darkness are remembered, so lastIcon() can draw the same
 * icon again without an image being held.
 */
#include "shell/ApplicationIconRefresh.h"

#include "model/LauncherModel.h"
#include "settings/ApplicationIconArtwork.h"
#include "settings/PersistentApplicationIcon.h"
#include "shell/ApplicationAppearance.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <utility>

QIcon ApplicationIconRefresh::windowIcon(const DeferredPicture &artwork)
{
    QIcon icon;
    // The smaller sizes come from the largest one: scaling the whole artwork for each would
    // cost the start several times over.
    const QImage largest = artwork.scaledToFit(256);
    if (largest.isNull())
        return icon;
    const int side = std::max(largest.width(), largest.height());
    // Sizes above the longer side are skipped, so nothing is enlarged. A 100 by 60 picture has
    // side 100: 256 and 128 are passed over, and the first pixmap is 64 by 38.
    for (const int pixels : {256, 128, 64, 48, 32, 24, 16}) {
        if (pixels > side)
            continue;
        icon.addPixmap(QPixmap::fromImage(pixels == side
                ? largest
                : largest.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // A picture smaller than every size above is shown as it is.
    if (icon.isNull())
        icon.addPixmap(QPixmap::fromImage(largest));
    return icon;
}

QString ApplicationIconRefresh::failureToast()
{
    return QStringLiteral("应用文件图标同步失败，访达可能仍显示旧图标。请确认应用所在目录可写后重试");
}

// Must stay the beginning of failureToast(): apply() recognises its own earlier toast by this text
// and leaves other toasts alone.
QString ApplicationIconRefresh::failureToastPrefix()
{
    return QStringLiteral("应用文件图标同步失败");
}

ApplicationIconRefresh::ApplicationIconRefresh(LauncherModel *model, PersistentApplicationIcon &bundleIcon,
    const ApplicationAppearance &appearance, DockIconSelection::Poster post, Places places, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_bundleIcon(bundleIcon)
    , m_appearance(appearance)
    , m_post(std::move(post))
    , m_places(std::move(places))
{ }

void ApplicationIconRefresh::apply(bool force)
{
    const QString style
        = AppIconStyles::toString(m_model ? m_model->preferences().appIconStyle : AppIconStyle::Corvel);
    const bool dark = m_appearance.isDark();
    const DeferredPicture artwork
        = ApplicationIconArtwork::deferred(style, dark, m_places.bundle, m_places.customIconDirectory);
    // Recorded before the write, so lastIcon() answers with this style even when the bundle could
    // not be written.
    m_lastStyle = std::pair {style, dark};
    const PersistentApplicationIcon::Outcome outcome
        = m_bundleIcon.apply(artwork, m_places.bundle, force, [this](const DeferredPicture &icon) {
              if (m_places.showRunningIcon)
                  m_places.showRunningIcon(icon);
              else
                  QGuiApplication::setWindowIcon(windowIcon(icon));
              if (m_model)
                  m_model->applicationIconDidChange(icon);
          });
    DockIconSelection::notifyChange(m_places.bundle, m_post);
    if (!m_model)
        return;
    // Outcomes that are neither up to date nor worth a notice leave the toast as it stands.
    if (outcome == PersistentApplicationIcon::Outcome::upToDate) {
        if (m_model->toast() && m_model->toast()->startsWith(failureToastPrefix()))
            m_model->setToast(std::nullopt);
    } else if (PersistentApplicationIcon::needsFailureNotice(outcome)) {
        m_model->setToast(failureToast());
    }
}

QImage ApplicationIconRefresh::lastIcon() const
{
    if (!m_lastStyle)
        return {};
    const auto &[style, dark] = *m_lastStyle;
    return ApplicationIconArtwork::make(style, dark, m_places.bundle, m_places.customIconDirectory);
}

void ApplicationIconRefresh::observeAppearance()
{
    // Each call adds another connection, so a second call would run apply() twice for every
    // change.
    connect(&m_appearance, &ApplicationAppearance::changed, this, [this] { apply(false); });
}
