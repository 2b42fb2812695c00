#include "pages/TileContext.h"

#include "model/LauncherModel.h"
#include "motion/FrameClock.h"

TileContext::TileContext(LauncherModel &model, QObject *parent)
    : TileContext(model, FrameClock::shared(), parent)
{ }

TileContext::TileContext(LauncherModel &model, FrameClock &clock, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_clock(clock)
    , m_pictures(model)
    , m_removal(model)
{
    onRequestUninstall = [this](const QString &id) { m_model.requestUninstall(id); };
}

void TileContext::requestUninstall(const QString &id) const
{
    if (onRequestUninstall)
        onRequestUninstall(id);
}
