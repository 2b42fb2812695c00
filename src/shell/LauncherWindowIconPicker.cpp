#include "shell/LauncherWindowIconPicker.h"

#include "settings/CustomIconFileDialog.h"

#include <utility>

LauncherWindowIconPicker::LauncherWindowIconPicker()
    // Without a window the dialog can be made nowhere: it answers every pick with nothing.
    : m_dialog(std::make_unique<CustomIconFileDialog>(nullptr))
{ }

LauncherWindowIconPicker::~LauncherWindowIconPicker() = default;

void LauncherWindowIconPicker::setWindow(QWidget *window)
{
    m_dialog = std::make_unique<CustomIconFileDialog>(window);
}

bool LauncherWindowIconPicker::prepare()
{
    return m_dialog->prepare();
}

bool LauncherWindowIconPicker::isShowing() const
{
    return m_dialog->isShowing();
}

void LauncherWindowIconPicker::pick(const QString &message, Completion done)
{
    m_dialog->pick(message, std::move(done));
}
