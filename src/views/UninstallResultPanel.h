#pragma once

#include "uninstall/RemovalReport.h"
#include "views/DestructiveAlert.h"
#include "views/NativeGlassPanel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class ActivitySpinner;
class ElidedLabel;
class LauncherModel;
class ModelSync;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RoundSymbolButton;

// The outcome of an uninstall and what can follow it: the summary, the Full Disk Access
// guidance with a tile of the launcher's own bundle to drag into the system's list, what
// remains by category with a clean and a reveal button per entry, the lines of what could
// not be removed, the purge of this uninstall's Trash items, the clean-up of everything left
// and "完成". The two destructive steps ask first in an alert over the launcher window.
//
// It shows the model's current report and is built again whenever a clean-up or a purge
// replaced it; while a step runs the actions wait (the reveals and the guidance stay usable).
class UninstallResultPanel : public NativeGlassPanel
{
    Q_OBJECT

public:
    // The panel of `model`'s report, following it through `sync`; both must outlive it.
    UninstallResultPanel(LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // The report shown.
    const RemovalReport &report() const { return m_report; }

    // The panel's width in points.
    static constexpr int kWidth = 720;
    // The list's greatest height in points.
    static constexpr int kListMaxHeight = 430;

    // The launcher's own bundle as the drag tile shows it: its path and its display name
    // ("CFBundleDisplayName", else "Tilvane").
    static QString ownBundlePath();
    static QString ownDisplayName();

    // Parts, for the tests.
    bool showsFailureSymbol() const { return m_failureSymbol; }
    QLabel *title() const { return m_title; }
    QLabel *summary() const { return m_summary; }
    QWidget *accessBlock() const { return m_accessBlock; }
    QWidget *dragTile() const { return m_dragTile; }
    QPushButton *openSettingsButton() const { return m_openSettingsButton; }
    QPushButton *revealApplicationButton() const { return m_revealApplicationButton; }
    QLabel *coverageNote() const { return m_coverageNote; }
    QStringList headings() const;
    QList<QLabel *> failureLines() const { return m_failureLines; }
    QPushButton *entryCleanButton(const QString &id) const { return m_cleanButtons.value(id); }
    RoundSymbolButton *entryRevealButton(const QString &id) const { return m_revealButtons.value(id); }
    ElidedLabel *entryPath(const QString &id) const { return m_entryPaths.value(id); }
    QPushButton *purgeButton() const { return m_purgeButton; }
    QPushButton *cleanAllButton() const { return m_cleanAllButton; }
    QPushButton *doneButton() const { return m_doneButton; }
    ActivitySpinner *spinner() const { return m_spinner; }
    // The confirmation up now, if any.
    DestructiveAlert *alert() const { return m_alert.current(); }

private:
    void sync();
    void rebuild();
    void showActivity();
    QWidget *makeAccessBlock();
    QWidget *makeList();
    QWidget *makeEntryRow(const RemovalEntry &entry, const QString &home, QWidget *parent);
    void askResidualDeletion();
    void askTrashPurge();
    void openFullDiskAccessSettings();
    void showApplicationInFileManager();

    LauncherModel &m_model;
    RemovalReport m_report;
    std::optional<RemovalReport> m_shown;
    bool m_failureSymbol = false;

    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_accessBlock = nullptr;
    QWidget *m_dragTile = nullptr;
    QPushButton *m_openSettingsButton = nullptr;
    QPushButton *m_revealApplicationButton = nullptr;
    QLabel *m_coverageNote = nullptr;
    QList<QLabel *> m_headings;
    QList<QLabel *> m_failureLines;
    QHash<QString, QPushButton *> m_cleanButtons;
    QHash<QString, RoundSymbolButton *> m_revealButtons;
    QHash<QString, ElidedLabel *> m_entryPaths;
    QPushButton *m_purgeButton = nullptr;
    QPushButton *m_cleanAllButton = nullptr;
    QPushButton *m_doneButton = nullptr;
    ActivitySpinner *m_spinner = nullptr;
    DestructiveAlertSlot m_alert;
};
