#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where the user picks the picture for a custom application icon: a file dialog over the
// launcher window, installed by the shell. The model knows it only through this interface,
// so that it stays free of widgets and tests pick files without a dialog.
class CustomIconPicker
{
public:
    // Receives the chosen file, or nothing when the user cancelled.
    using Completion = std::function<void(const std::optional<QString> &path)>;

    virtual ~CustomIconPicker() = default;

    // Makes the reusable dialog once; later calls change nothing. Whether a dialog exists.
    virtual bool prepare() = 0;

    // Whether a dialog is up over the launcher window now.
    virtual bool isShowing() const = 0;

    // Shows the dialog (prepared when it was not) with `message` above its file list. `done`
    // is called once, on the main thread, after the dialog has gone, never from inside this
    // call; with nothing at once when no dialog can be shown or one is up already.
    virtual void pick(const QString &message, Completion done) = 0;
};
