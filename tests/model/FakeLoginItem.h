#pragma once

#include "platform/LocalizedError.h"
#include "platform/LoginItemService.h"

#include <QStringList>

#include <optional>

// A login item whose answers the test sets: a registration may fail, or succeed while the
// item stays off until the user approves it.
class FakeLoginItem final : public LoginItemService
{
public:
    bool isEnabled() const override { return enabled; }
    void registerItem() override
    {
        calls.append(QStringLiteral("register"));
        if (failure)
            throw LocalizedError(*failure);
        enabled = !needsApproval;
    }
    void unregisterItem() override
    {
        calls.append(QStringLiteral("unregister"));
        if (failure)
            throw LocalizedError(*failure);
        enabled = false;
    }

    bool enabled = false;
    bool needsApproval = false;
    std::optional<QString> failure;
    QStringList calls;
};
