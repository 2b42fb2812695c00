#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class LauncherModel;
class ModelSync;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The second tab of the settings panel, "应用管理": where applications are found (the extra
// folders, each with a button that removes it, and the button that adds more) and which
// applications are hidden (each with a button that shows it again). It keeps no state of its
// own: it shows the model and calls its operations.
class ApplicationsTab : public QWidget
{
    Q_OBJECT

public:
    // One hidden application as listed.
    struct HiddenRow
    {
        QString id;
        QString name;
        friend bool operator==(const HiddenRow &, const HiddenRow &) = default;
    };

    // What the tab shows, as read from the model in one sync pass.
    struct State
    {
        QStringList folders;
        QList<HiddenRow> hidden;

        static State of(const LauncherModel &model);
        friend bool operator==(const State &, const State &) = default;
    };

    // The hidden applications by display name in code-point order (not a localized order),
    // equal names by id; ids no longer installed are listed with their alias or file name.
    static QList<HiddenRow> hiddenRows(const LauncherModel &model);
    // "已隐藏应用（N）".
    static QString hiddenTitle(qsizetype count);

    // The tab for `model` (which must outlive it), following its changes through `sync`.
    ApplicationsTab(LauncherModel &model, ModelSync &sync, QWidget *parent = nullptr);

    // The controls, for tests and the shell's screenshots.
    QPushButton *addFolderButton() const { return m_addFolder; }
    QPushButton *refreshButton() const { return m_refresh; }
    // One row per extra folder, in list order, and one per hidden application, in order.
    QList<QWidget *> folderRows() const;
    QList<QWidget *> hiddenRowWidgets() const;

private:
    QWidget *folderRow(const QString &path);
    QWidget *hiddenRow(const HiddenRow &row);
    void removeFolder(const QString &path);
    void sync();
    static void clear(QVBoxLayout *layout);

    LauncherModel &m_model;
    QPushButton *m_addFolder;
    QPushButton *m_refresh;
    QWidget *m_folderList;
    QVBoxLayout *m_folders;
    QLabel *m_hiddenTitle;
    QLabel *m_noneHidden;
    QWidget *m_hiddenList;
    QVBoxLayout *m_hidden;
    std::optional<State> m_shown;
};
