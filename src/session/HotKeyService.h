#pragma once

#include "session/HotKeyCombination.h"

#include <QObject>

#include <optional>

// A desktop's own service that holds a global shortcut for the program, where the program
// cannot take the keys itself (Wayland sessions). Binding may finish later (the desktop can
// ask the user first); nothing that goes wrong there is the combination's fault, so nothing
// is reported but the log.
class HotKeyService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Holds `combination` for the program from now on, replacing what was held; nullopt gives
    // back what is held.
    virtual void bind(const std::optional<HotKeyCombination> &combination) = 0;

Q_SIGNALS:
    // The combination was pressed. Services that start the program instead (a second start
    // that the running copy answers) never emit it.
    void activated();
};
