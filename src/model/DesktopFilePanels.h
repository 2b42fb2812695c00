#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// What a standalone open or save panel asks the user for.
struct DesktopFilePanelRequest
{
    enum class Kind {
        ChooseFolders, // one or more existing folders
        OpenFile, // one existing file
        SaveFile, // a file to write, which may exist
    };

    Kind kind = Kind::OpenFile;
    // The sentence that tells the user what to choose.
    QString message;
    // SaveFile: the name filled in.
    QString fileName;
    // Only files of the JSON type (name ending in ".json") are offered and accepted.
    bool jsonOnly = false;
    bool allowsMultipleSelection = false;
    bool canCreateDirectories = false;

    friend bool operator==(const DesktopFilePanelRequest &, const DesktopFilePanelRequest &) = default;
};

// How a standalone panel was closed.
struct DesktopFilePanelResult
{
    // The user confirmed a choice (OK), rather than cancelling.
    bool accepted = false;
    // The chosen paths, as the panel gives them, in its order.
    QStringList paths;
};

// Shows open and save panels as windows of their own, above the desktop, while the
// launcher's full-screen window is out of the way. The model asks for them and never sees a
// widget: the shell installs the real panels, tests a fake.
class DesktopFilePanels
{
public:
    using Completion = std::function<void(const DesktopFilePanelResult &result)>;

    virtual ~DesktopFilePanels() = default;

    // Builds the panel `request` describes and shows it without blocking, in front and with
    // the keyboard. `completion` runs once, on the main thread, when the user closes it. The
    // returned object stands for the panel until then; it is destroyed after the completion
    // ran.
    virtual QObject *begin(const DesktopFilePanelRequest &request, Completion completion) = 0;

    // Brings the shown `panel` to the front of every window and gives it the keyboard.
    virtual void bringToFront(QObject *panel) = 0;
};
