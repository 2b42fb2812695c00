#pragma once

#include <QString>

// The launcher's login item as the model sees it: whether it is in force, and registering or
// unregistering it. Tests give the model a fake that refuses or holds a registration back.
class LoginItemService
{
public:
    virtual ~LoginItemService() = default;

    // Whether the program starts at login now.
    virtual bool isEnabled() const = 0;
    // Makes the program start at login; throws LocalizedError when that cannot be done.
    virtual void registerItem() = 0;
    // Stops the program from starting at login; throws LocalizedError when that cannot be done.
    virtual void unregisterItem() = 0;
};

// The freedesktop.org autostart entry of LoginItem, starting `executable` (when empty, the
// running program's own file, looked up at each use). An entry that starts another copy of
// the program counts as off, and registering rewrites it for this one.
class AutostartLoginItem final : public LoginItemService
{
public:
    explicit AutostartLoginItem(QString executable = QString(), QString file = QString());

    bool isEnabled() const override;
    void registerItem() override;
    void unregisterItem() override;

    // The file of the running program.
    static QString runningExecutable();

private:
    QString m_executable; // empty: runningExecutable()
    QString m_file; // empty: LoginItem::autostartFile() at each use, as the environment says
};
