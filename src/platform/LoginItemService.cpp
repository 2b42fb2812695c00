/*
 * Binds the free functions of LoginItem to one executable and one entry file. Operations resolve
 * what they need afresh through executable() and file(), so an empty setting follows the
 * environment at the time of the call; what LoginItem throws passes through.
 */
#include "platform/LoginItemService.h"

#include "platform/LoginItem.h"

#include <QCoreApplication>

#include <utility>

AutostartLoginItem::AutostartLoginItem(QString executable, QString file)
    : m_executable(std::move(executable))
    , m_file(std::move(file))
{ }

QString AutostartLoginItem::runningExecutable()
{
    return QCoreApplication::applicationFilePath();
}

QString AutostartLoginItem::executable() const
{
    return m_executable.isEmpty() ? runningExecutable() : m_executable;
}

QString AutostartLoginItem::file() const
{
    return m_file.isEmpty() ? LoginItem::autostartFile() : m_file;
}

bool AutostartLoginItem::isEnabled() const
{
    return LoginItem::isEnabled(file());
}

bool AutostartLoginItem::isSwitchedOff() const
{
    return LoginItem::isSwitchedOff(file());
}

bool AutostartLoginItem::followRunningCopy()
{
    // The check comes first because enable() writes unconditionally and would turn a switched-off
    // entry back on.
    if (!LoginItem::needsRewriteFor(executable(), file()))
        return false;
    LoginItem::enable(executable(), file());
    return true;
}

void AutostartLoginItem::registerItem()
{
    LoginItem::enable(executable(), file());
}

void AutostartLoginItem::unregisterItem()
{
    LoginItem::disable(file());
}
