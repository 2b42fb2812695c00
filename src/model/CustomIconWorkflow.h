#pragma once

#include "model/AppIconStyle.h"
#include "model/IconCropRequest.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CustomIconPicker;
class ModelChanges;
class QObject;

// The user's own application icons, one picture per appearance in the custom-icon folder,
// and the workflow that makes them: a picture is picked in the picker's dialog, loaded in
// the background and handed to the crop panel as a request; the crop is saved in the
// background as the icon file of its appearance; both files can be cleared.
//
// One step at a time: while busy (a picture is picked or loaded, or a crop saved) every
// entry operation does nothing. The flags and the request are published: their writes are
// reported to `changes`. Choosing the style, the toast and the host's callback are the
// model's.
class CustomIconWorkflow
{
public:
    // What the workflow asks of the model it belongs to.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The icon style as stored in the preferences.
        virtual AppIconStyle iconStyle() const = 0;
        // The model's style choice: normalised, stored, saved and announced.
        virtual void setApplicationIconStyle(AppIconStyle style) = 0;
        // Has the icon applied again without a change of style.
        virtual void applicationIconChanged() = 0;
        virtual void showToast(const QString &text) = 0;
        // The launcher window is there to show a dialog over.
        virtual bool hasPresentationWindow() const = 0;
        // Background results are delivered on its thread while it lives, and dropped after.
        virtual QObject *deliveryContext() = 0;
    };

    // Removes one custom icon file (to the Trash); throws LocalizedError on failure.
    using TrashOperation = std::function<void(const QString &path)>;

    // The workflow on the icon files in `directory`, picking through `picker` (none: no
    // picture can be picked) and clearing through `trash`.
    CustomIconWorkflow(QString directory, TrashOperation trash, std::shared_ptr<CustomIconPicker> picker,
        ModelChanges &changes, Host &host);

    // ---------------------------------------------------------------------------------
    // Published state
    // ---------------------------------------------------------------------------------
    // A picture is being picked or loaded, or a crop saved.
    bool busy() const { return m_busy; }
    void setBusy(bool value);
    // A picked picture is being loaded.
    bool importing() const { return m_importing; }
    void setImporting(bool value);
    // The custom style was chosen while no custom icon existed: the style changes only once
    // the first crop is saved.
    bool selectionPending() const { return m_selectionPending; }
    void setSelectionPending(bool value);
    // The picture waiting in the crop panel.
    const std::optional<IconCropRequest> &cropRequest() const { return m_cropRequest; }
    void setCropRequest(const std::optional<IconCropRequest> &value);

    // ---------------------------------------------------------------------------------
    // The icon files
    // ---------------------------------------------------------------------------------
    const QString &directory() const { return m_directory; }
    // Whether the file of that appearance, or of either, loads as a picture.
    bool hasCustomIcon(bool dark) const;
    bool hasCustomIcon() const;
    // The file of that appearance, loaded; nothing when it does not load.
    std::optional<QImage> preview(bool dark) const;

    // ---------------------------------------------------------------------------------
    // Operations
    // ---------------------------------------------------------------------------------
    // Makes the picker's dialog once, ahead of its first use; whether there is one.
    bool prepare();
    // The custom style was chosen: it applies at once when a custom icon exists; otherwise
    // the choice waits (selectionPending) and the light picture is asked for.
    void select();
    // Asks for the picture of one appearance, unless busy, without a launcher window or
    // while a dialog is up already.
    void import(bool dark);
    // Closes the crop panel without saving; a waiting choice of the custom style ends.
    void cancelCrop();
    // Saves the crop of `request` as its appearance's icon file, then chooses the custom
    // style; a failure keeps the crop panel open and is told in the toast.
    void saveCrop(const IconCropRequest &request, qreal zoom, QPointF offset, qreal previewSide);
    // Removes the light and then the dark file; the first failure ends it and is told in the
    // toast. A custom style falls back to the brand style once no custom icon is left.
    void clear();

private:
    QString path(bool dark) const;
    // No dialog is up over an existing launcher window.
    bool canPresent() const;
    void pictureChosen(const std::optional<QString> &path, bool dark);

    QString m_directory;
    TrashOperation m_trash;
    std::shared_ptr<CustomIconPicker> m_picker;
    ModelChanges &m_changes;
    Host &m_host;
    bool m_busy = false;
    bool m_importing = false;
    bool m_selectionPending = false;
    std::optional<IconCropRequest> m_cropRequest;
};
