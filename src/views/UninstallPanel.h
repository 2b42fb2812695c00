#pragma once

#include "uninstall/RemovalEntry.h"
#include "views/DestructiveAlert.h"
#include "views/NativeGlassPanel.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class ActivitySpinner;
class LauncherModel;
class ModelSync;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RoundSymbolButton;

// The panel in which the user decides what an uninstall removes: the application's name and
// the size of the choice, the related files by category with a checkbox each, the presets
// "完整清理" and "仅移除应用", the footer with "全部", "永久删除", "取消" and the remove button.
// A permanent deletion asks once more in an alert over the launcher window.
//
// It keeps no copy of the uninstall state: it reads the plan, the choice, the mode and the
// flags from the model on every sync pass and writes the choice and the mode back.
class UninstallPanel : public NativeGlassPanel
{
    Q_OBJECT

public:
    // A two-way checkbox value over a set of entry ids: reads ticked when the set is not
    // empty and every id is chosen; writing adds or takes out all of them.
    class Binding
    {
    public:
        Binding(LauncherModel &model, QSet<QString> ids);
        bool value() const;
        void setValue(bool chosen) const;

    private:
        LauncherModel &m_model;
        QSet<QString> m_ids;
    };

    // The panel for the application `id`, following `model` through `sync`; both must
    // outlive it.
    UninstallPanel(LauncherModel &model, ModelSync &sync, QString id, QWidget *parent = nullptr);

    const QString &id() const { return m_id; }
    QSize sizeHint() const override;
    // The plan's entries (none without a plan) and the ids of those the user may choose.
    QList<RemovalEntry> entries() const;
    QSet<QString> selectableIDs() const;
    Binding binding(const QSet<QString> &ids) const;

    // The panel's width in points.
    static constexpr int kWidth = 680;
    // The list's greatest height in points.
    static constexpr int kListMaxHeight = 340;

    // Controls, for the tests and the host.
    QLabel *subtitle() const { return m_subtitle; }
    QPushButton *fullPreset() const { return m_fullPreset; }
    QPushButton *applicationOnlyPreset() const { return m_applicationOnlyPreset; }
    QCheckBox *allBox() const { return m_allBox; }
    QCheckBox *permanentBox() const { return m_permanentBox; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QCheckBox *categoryBox(RemovalEntry::Category category) const { return m_categoryBoxes.value(category); }
    QCheckBox *entryBox(const QString &id) const { return m_entryBoxes.value(id); }
    RoundSymbolButton *revealButton(const QString &id) const { return m_revealButtons.value(id); }
    // The permanent-deletion alert while it is up.
    DestructiveAlert *alert() const { return m_alert.current(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Seen
    {
        bool scanning = false;
        QList<RemovalEntry> entries;
        bool hasPlan = false;
        friend bool operator==(const Seen &, const Seen &) = default;
    };

    void sync();
    void rebuildList();
    void showState();
    void remove();
    void askPermanentDeletion();

    LauncherModel &m_model;
    QString m_id;
    std::optional<Seen> m_seen;

    QLabel *m_subtitle = nullptr;
    ActivitySpinner *m_scanSpinner = nullptr;
    QWidget *m_scanBox = nullptr;
    QWidget *m_choiceBox = nullptr;
    QPushButton *m_fullPreset = nullptr;
    QPushButton *m_applicationOnlyPreset = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_footer = nullptr;
    QCheckBox *m_allBox = nullptr;
    QCheckBox *m_permanentBox = nullptr;
    ActivitySpinner *m_footerSpinner = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QHash<RemovalEntry::Category, QCheckBox *> m_categoryBoxes;
    QHash<QString, QCheckBox *> m_entryBoxes;
    QHash<QString, RoundSymbolButton *> m_revealButtons;
    DestructiveAlertSlot m_alert;
};
