#pragma once

class LauncherModel;
class QWidget;

// What holds the launcher window's keys: the top-most thing that is up in it. A key typed
// while something is up belongs to that and to nothing beneath it; only with nothing up do
// the launcher's own rules (the Escape cascade, selection, type to search) have the keys.
enum class KeyHolder {
    Sheet, // a sheet laid over the whole window (the custom-icon picker)
    Alert, // a confirmation over a panel (DestructiveAlert)
    UninstallResult,
    UninstallPanel,
    RenameAlert,
    IconCrop,
    PermissionCenter,
    Settings,
    OpenFolder,
    PageOverview,
    Launcher,
};

// The one rule that decides who gets a key of the launcher window. The shell's window-wide
// key handling asks it before it acts on a key.
namespace KeyHolders {

// Makes `sheet`, a child of the launcher window laid over it, a sheet of that window: while
// it is shown it holds every key of the window, whatever else is up beneath it. The keys go
// to its focus proxy when the focus is outside it.
void markAsSheet(QWidget &sheet);

// The holder now, from the sheets and alerts up in `window`, the launcher window, and the
// model's flags at this moment (the view may show them a turn of the event loop later).
KeyHolder of(const LauncherModel &model, const QWidget &window);

// Holders that keep every key to themselves, so that the launcher's own key handling stays
// out: a sheet, an alert over a panel, and the icon crop panel.
bool actsAsSheet(KeyHolder holder);

// The widget that holds the keys for `holder` in `window`: the sheet, the alert, or the panel
// of the holder's layer; null for the launcher itself, or while the panel is not shown yet.
QWidget *widget(KeyHolder holder, const QWidget &window);

// Decides the holder and sends the keys there: when the keyboard focus is outside the
// holder's widget it moves into it, so the key about to be delivered reaches what is on top
// (and, while something is up, never the search field beneath it). Answers the holder.
KeyHolder takeKeys(const LauncherModel &model, QWidget &window);

} // namespace KeyHolders
