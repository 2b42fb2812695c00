#pragma once

#include "model/AppIconStyle.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>

#include <array>

class IconChoiceButton;
class LauncherModel;
class ModelSync;
class ProgressSpinner;
class QLabel;
class QPushButton;

// The application-icon section of the settings' appearance tab: the heading "应用图标", the
// four icon choices in two columns ("Corvel版", "原生版26+", "原生版15", "自定义") with
// thumbnails for the panel's appearance, the custom-icon block (upload or change the light
// and the dark picture, clear them, the import's progress and a status text) while the
// custom style is stored or waiting, and the caption. The appearance tab puts it in its
// place (AppearanceTab::setIconSection).
//
// It keeps no state of its own: every pass of the window's ModelSync and every change of
// the appearance shows anew what the model's flags and the custom icon files say. A click
// calls the model: the custom choice selectCustomIconStyle, every other choice
// setApplicationIconStyle, the block's buttons importCustomIcon and clearCustomIcons.
class ApplicationIconSection : public QWidget
{
    Q_OBJECT

public:
    // What the section shows, as read from the model, its custom icon files and the
    // appearance in one pass.
    struct State
    {
        AppIconStyle storedStyle = AppIconStyle::Corvel;
        bool selectionPending = false;
        bool busy = false;
        bool importing = false;
        bool dark = false;
        bool lightFileExists = false; // "custom-icon-light.png" loads as a picture
        bool darkFileExists = false;
        friend bool operator==(const State &, const State &) = default;
    };

    // The section for `model` (which must outlive it), following it through `sync`, with
    // the built-in thumbnails from the resources of the bundle at `bundle` (the program's
    // own when empty). It starts in the light appearance.
    ApplicationIconSection(
        LauncherModel &model, ModelSync &sync, const QString &bundle = QString(), QWidget *parent = nullptr);

    // The appearance of the settings panel, which picks the thumbnails, the custom picture
    // preferred and the file the status text speaks of: dark or light. The host sets it
    // from the desktop's appearance and again whenever that changes.
    void setDarkAppearance(bool dark);
    bool darkAppearance() const { return m_dark; }

    // What the section shows now.
    const State &state() const { return m_state; }

    // The controls, for tests and screenshots.
    const QList<IconChoiceButton *> &choices() const { return m_choices; }
    QWidget *customBlock() const { return m_block; }
    QPushButton *lightButton() const { return m_lightButton; }
    QPushButton *darkButton() const { return m_darkButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    ProgressSpinner *progress() const { return m_progress; }
    QLabel *importingLabel() const { return m_importing; }
    QLabel *statusLabel() const { return m_status; }

private:
    QWidget *makeBlock();
    // Reads the model and the files and shows what differs from the last pass.
    void refresh();
    void present(const State &state);
    // The custom icon of one appearance, read again only when its file changed.
    const QImage &customIcon(bool dark);
    // The built-in thumbnail of a choice for an appearance, read once.
    const QImage &builtInThumbnail(qsizetype choice, bool dark);

    // A file as last read: what identified it and the picture it gave.
    struct ReadFile
    {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        QImage picture;
    };

    LauncherModel &m_model;
    QString m_bundle;
    bool m_dark = false;
    State m_state;
    bool m_presented = false;
    bool m_customFilesChanged = false; // a custom icon file was read anew since the last pass
    std::array<ReadFile, 2> m_customFiles; // light, dark
    QHash<qsizetype, QImage> m_thumbnails; // by choice index * 2 + dark
    QList<IconChoiceButton *> m_choices;
    QWidget *m_block = nullptr;
    QPushButton *m_lightButton = nullptr;
    QPushButton *m_darkButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    ProgressSpinner *m_progress = nullptr;
    QLabel *m_importing = nullptr;
    QLabel *m_status = nullptr;
};
