#pragma once

#include "model/CustomIconPicker.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CustomIconFileDialog;

// The model's custom-icon picker before and after the launcher window exists: the model is
// made before the window, so its picker is this stand-in, which lays the reusable file
// dialog over the window once the delegate has one (setWindow). Until then no dialog can
// be made or shown.
class LauncherWindowIconPicker final : public CustomIconPicker
{
public:
    LauncherWindowIconPicker();
    ~LauncherWindowIconPicker() override;

    // The launcher window the dialog is laid over; it must outlive this picker's use.
    void setWindow(QWidget *window);

    bool prepare() override;
    bool isShowing() const override;
    void pick(const QString &message, Completion done) override;

    // The dialog, once the window is known (for tests).
    CustomIconFileDialog *dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<CustomIconFileDialog> m_dialog;
};
