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

bool AutostartLoginItem::isEnabled() const
{
    return LoginItem::isEnabled(m_file.isEmpty() ? LoginItem::autostartFile() : m_file,
        m_executable.isEmpty() ? runningExecutable() : m_executable);
}

void AutostartLoginItem::registerItem()
{
    LoginItem::enable(m_executable.isEmpty() ? runningExecutable() : m_executable,
        m_file.isEmpty() ? LoginItem::autostartFile() : m_file);
}

void AutostartLoginItem::unregisterItem()
{
    LoginItem::disable(m_file.isEmpty() ? LoginItem::autostartFile() : m_file);
}
