#pragma once

#include <QString>

// The launcher's login item as the model sees it: whether it is in force, and registering or
// unregistering it. Tests give the model a fake that refuses or holds a registration back.
class LoginItemService
{
public:
    virtual ~LoginItemService() = default;

    // Whether the program starts at login now (this copy or another that exists).
    virtual bool isEnabled() const = 0;
    // Whether the user switched the login item off in the desktop's own settings, which the
    // program respects until the user switches it on in the program's settings.
    virtual bool isSwitchedOff() const = 0;
    // Makes a login item left for another copy start this one, when that copy is gone or is a
    // build folder's while this one is installed; answers whether it did. Throws
    // LocalizedError when the item cannot be rewritten.
    virtual bool followRunningCopy() = 0;
    // Makes the program start at login; throws LocalizedError when that cannot be done.
    virtual void registerItem() = 0;
    // Stops the program from starting at login; throws LocalizedError when that cannot be done.
    virtual void unregisterItem() = 0;
};

// The freedesktop.org autostart entry of LoginItem, starting `executable` (when empty, the
// running program's own file, looked up at each use). An entry that starts another copy that
// exists counts as on; registering rewrites it for this copy.
class AutostartLoginItem final : public LoginItemService
{
public:
    explicit AutostartLoginItem(QString executable = QString(), QString file = QString());

    bool isEnabled() const override;
    bool isSwitchedOff() const override;
    bool followRunningCopy() override;
    void registerItem() override;
    void unregisterItem() override;

    // The file of the running program.
    static QString runningExecutable();

private:
    QString executable() const;
    QString file() const;

    QString m_executable; // empty: runningExecutable()
    QString m_file; // empty: LoginItem::autostartFile() at each use, as the environment says
};
