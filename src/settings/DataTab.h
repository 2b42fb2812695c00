#pragma once

#include <QString>
#include <QVariantMap>
#include <QWidget>

class LauncherModel;
class QLabel;
class QPushButton;

// The third tab of the settings panel, "数据与关于": the layout backup (export and import),
// the reordering of every application by name, the version and where the data lies, and the
// way into the permission centre. It keeps no state of its own.
class DataTab : public QWidget
{
    Q_OBJECT

public:
    // "Tilvane · Corvel版 " followed by the bundle's CFBundleShortVersionString when that is a
    // text, else by "1.2".
    static QString versionTitle(const QVariantMap &infoDictionary);
    // "数据位置：" followed by the path of layout.json in the bundle's data directory (under
    // `dataHome`), every occurrence of `home` written as "~" (not when the home is the root
    // folder, which would turn every separator into "~").
    static QString dataLocation(
        const QVariantMap &infoDictionary, const QString &home, const QString &dataHome);

    // The tab for `model` (which must outlive it) and the running program's bundle.
    explicit DataTab(LauncherModel &model, QWidget *parent = nullptr);

    // The controls, for tests and the shell's screenshots.
    QPushButton *exportButton() const { return m_export; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *organizeButton() const { return m_organize; }
    QPushButton *permissionButton() const { return m_permissions; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *locationLabel() const { return m_location; }

private:
    LauncherModel &m_model;
    QPushButton *m_export;
    QPushButton *m_import;
    QPushButton *m_organize;
    QPushButton *m_permissions;
    QLabel *m_version;
    QLabel *m_location;
};
