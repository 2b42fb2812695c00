#pragma once

#include "platform/LocalizedError.h"
#include "platform/LoginItemService.h"

#include <QStringList>

#include <optional>

// A login item whose answers the test sets: a registration may fail, or succeed while the
// item stays off until the user approves it; the item may be switched off by the user or left
// for another copy.
class FakeLoginItem final : public LoginItemService
{
public:
    bool isEnabled() const override { return enabled; }
    bool isSwitchedOff() const override { return switchedOff; }
    bool followRunningCopy() override
    {
        if (!leftForAnotherCopy)
            return false;
        calls.append(QStringLiteral("follow"));
        if (failure)
            throw LocalizedError(*failure);
        leftForAnotherCopy = false;
        enabled = true;
        return true;
    }
    void registerItem() override
    {
        calls.append(QStringLiteral("register"));
        if (failure)
            throw LocalizedError(*failure);
        enabled = !needsApproval;
        switchedOff = false;
    }
    void unregisterItem() override
    {
        calls.append(QStringLiteral("unregister"));
        if (failure)
            throw LocalizedError(*failure);
        enabled = false;
    }

    bool enabled = false;
    // The user switched the item off in the desktop's settings.
    bool switchedOff = false;
    // The item starts a copy that is gone, or a build folder's copy while this one is installed.
    bool leftForAnotherCopy = false;
    bool needsApproval = false;
    std::optional<QString> failure;
    QStringList calls;
};
