#pragma once

#include "session/HotKeyCombination.h"

#include <QObject>
#include <QString>

#include <optional>

// A desktop's own service that holds a global shortcut for the program, where the program
// cannot take the keys itself (Wayland sessions). Binding goes on over the bus, never waiting
// on the GUI thread, and ends in held(), failed() or declined(); nothing that goes wrong there is the
// combination's fault, so nothing is reported but the log.
class HotKeyService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // What the log calls the service.
    virtual QString name() const = 0;

    // Holds `combination` for the program from now on, replacing what was held, and answers
    // with held(), failed() or declined() once (a later bind() voids the answer still due); nullopt gives
    // back what is held and answers nothing.
    virtual void bind(const std::optional<HotKeyCombination> &combination) = 0;

Q_SIGNALS:
    // The combination last bound is held now.
    void held();
    // The combination last bound is not held, or no longer: the service is missing, refused,
    // did not answer in time or left the bus. `reason` is for the log.
    void failed(const QString &reason);
    // The user told the desktop not to give the program the combination: no other service
    // is to take it either.
    void declined();
    // The combination was pressed. Services that start the program instead (a second start
    // that the running copy answers) never emit it.
    void activated();
};
