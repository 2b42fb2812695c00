/*
 * Takes the user from picking a picture to a saved custom icon, and removes such icons again. A
 * selection opens the picker, the chosen file is loaded in the background, and the loaded picture
 * becomes a crop request, which is then either cancelled or saved to disk. The busy flag is the
 * gate: selecting, importing, saving and clearing all return at once while it is set, so each way
 * out of a step that set it has to reset it. Whether an icon exists is not remembered but read
 * from the files each time.
 */
#include "model/CustomIconWorkflow.h"

#include "model/CustomIconFile.h"
#include "model/CustomIconPicker.h"
#include "model/ModelChanges.h"
#include "platform/BackgroundTask.h"
#include "platform/LocalizedError.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <utility>

namespace {

const QString kImportFailed = QStringLiteral("导入图标失败：");
const QString kSaveFailed = QStringLiteral("保存图标失败：");
const QString kClearFailed = QStringLiteral("清除自定义图标失败：");

// What a background step gives back: its picture, or the reason it failed.
struct LoadResult
{
    QImage image;
    // Read only when `image` is null, which is how the receiving step recognises a failure.
    QString failure;
};

} // namespace

CustomIconWorkflow::CustomIconWorkflow(QString directory, TrashOperation trash,
    std::shared_ptr<CustomIconPicker> picker, ModelChanges &changes, Host &host)
    : m_directory(std::move(directory))
    , m_trash(std::move(trash))
    , m_picker(std::move(picker))
    , m_changes(changes)
    , m_host(host)
{ }

// As in the three setters below, willChange runs before the assignment, while the old value still
// stands. Change these fields through their setters, or the change goes unannounced.
void CustomIconWorkflow::setBusy(bool value)
{
    m_changes.willChange();
    m_busy = value;
}

void CustomIconWorkflow::setImporting(bool value)
{
    m_changes.willChange();
    m_importing = value;
}

void CustomIconWorkflow::setSelectionPending(bool value)
{
    m_changes.willChange();
    m_selectionPending = value;
}

void CustomIconWorkflow::setCropRequest(const std::optional<IconCropRequest> &value)
{
    m_changes.willChange();
    m_cropRequest = value;
}

QString CustomIconWorkflow::path(bool dark) const
{
    return QDir(m_directory).filePath(CustomIconFile::fileName(dark));
}

// Decodes the file instead of testing that it exists, so a damaged icon counts as none; each call
// costs a read.
bool CustomIconWorkflow::hasCustomIcon(bool dark) const
{
    return !CustomIconFile::load(m_directory, dark).isNull();
}

bool CustomIconWorkflow::hasCustomIcon() const
{
    return hasCustomIcon(false) || hasCustomIcon(true);
}

std::optional<QImage> CustomIconWorkflow::preview(bool dark) const
{
    const QImage picture = CustomIconFile::load(m_directory, dark);
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

bool CustomIconWorkflow::prepare()
{
    return m_picker && m_picker->prepare();
}

bool CustomIconWorkflow::canPresent() const
{
    return m_host.hasPresentationWindow() && !(m_picker && m_picker->isShowing());
}

void CustomIconWorkflow::select()
{
    if (m_busy)
        return;
    // An existing icon in either appearance is simply put to use again, without a dialog.
    if (hasCustomIcon()) {
        m_host.setApplicationIconStyle(AppIconStyle::Custom);
        return;
    }
    // Checked here although the import checks it too: that early return does not reset the pending
    // flag, which would otherwise stay set with no dialog open.
    if (!canPresent())
        return;
    setSelectionPending(true);
    import(false);
}

void CustomIconWorkflow::import(bool dark)
{
    if (m_busy || !canPresent())
        return;
    // Set before the picker is prepared and kept while the dialog is open, so a second import is
    // refused until the first has been answered.
    setBusy(true);
    if (!prepare()) {
        setBusy(false);
        setSelectionPending(false);
        return;
    }
    const QString message = dark ? QStringLiteral("选择深色模式图标，下一步可裁切")
                                 : QStringLiteral("选择浅色模式图标，下一步可裁切");
    // The picker belongs to the shell and may answer after the model is gone.
    const QPointer<QObject> context = m_host.deliveryContext();
    // The callback uses `this` only while the delivery context is alive, so the workflow must live
    // at least as long as that object.
    m_picker->pick(message, [this, context, dark](const std::optional<QString> &chosen) {
        if (context)
            pictureChosen(chosen, dark);
    });
}

// Runs with the busy flag still set by the import. Cancelling resets it without a toast; a chosen
// file keeps it set until loading has ended.
void CustomIconWorkflow::pictureChosen(const std::optional<QString> &chosen, bool dark)
{
    if (!chosen) {
        setBusy(false);
        setSelectionPending(false);
        return;
    }
    setImporting(true);
    BackgroundTask::run(
        m_host.deliveryContext(),
        [path = *chosen] {
            // The error becomes text inside the background step, as its result is all that the
            // following step receives.
            try {
                return LoadResult {CustomIconFile::loadImage(path), QString()};
            } catch (const LocalizedError &error) {
                return LoadResult {QImage(), error.localizedDescription()};
            }
        },
        [this, dark](const LoadResult &loaded) {
            if (loaded.image.isNull()) {
                m_host.showToast(kImportFailed + loaded.failure);
                setSelectionPending(false);
                setBusy(false);
                setImporting(false);
                return;
            }
            // The request is in place before the busy flag drops, so the workflow never looks idle
            // with the picture missing. A fresh id tells two requests for the same picture apart.
            setCropRequest(IconCropRequest {QUuid::createUuid(), loaded.image, dark});
            setBusy(false);
            setImporting(false);
        });
}

void CustomIconWorkflow::cancelCrop()
{
    setCropRequest(std::nullopt);
    setSelectionPending(false);
}

void CustomIconWorkflow::saveCrop(
    const IconCropRequest &request, qreal zoom, QPointF offset, qreal previewSide)
{
    if (m_busy)
        return;
    setBusy(true);
    // Everything the background step needs is captured by value, so it does not depend on
    // `request` or on this object's members while it runs.
    BackgroundTask::run(
        m_host.deliveryContext(),
        [image = request.image, zoom, offset, previewSide, destination = path(request.dark)] {
            try {
                CustomIconFile::saveCrop(image, zoom, offset, previewSide, destination);
                return QString();
            } catch (const LocalizedError &error) {
                return error.localizedDescription();
            }
        },
        [this](const QString &failure) {
            // A null string means success, so an error whose text is empty but not null still
            // counts as a failure. The crop request is then kept, and the user can try again.
            if (!failure.isNull()) {
                m_host.showToast(kSaveFailed + failure);
                setBusy(false);
                return;
            }
            setCropRequest(std::nullopt);
            // The style is switched only after the file has been written, so the icon is there
            // when the host looks for it.
            m_host.setApplicationIconStyle(AppIconStyle::Custom);
            setBusy(false);
        });
}

// Works through the light icon, then the dark one, and stops at the first failure: if the light
// one cannot be removed, the dark one is not tried.
void CustomIconWorkflow::clear()
{
    if (m_busy)
        return;
    std::optional<QString> failure;
    for (const bool dark : {false, true}) {
        const QFileInfo file(path(dark));
        // A link counts as a file even when it points nowhere.
        if (!file.exists() && !file.isSymLink())
            continue;
        try {
            if (m_trash)
                m_trash(file.filePath());
        } catch (const LocalizedError &error) {
            failure = error.localizedDescription();
            break;
        }
    }
    const bool customStyle = m_host.iconStyle() == AppIconStyle::Custom;
    if (!failure) {
        if (customStyle)
            m_host.setApplicationIconStyle(AppIconStyle::Corvel);
        return;
    }
    // If the light icon went but the dark one failed, the dark picture still loads, so the style
    // stays Custom and the host is told that the icon changed. A leftover that does not load as a
    // picture ends the Custom style.
    if (customStyle) {
        // The picture that could not be removed is still the icon.
        if (hasCustomIcon())
            m_host.applicationIconChanged();
        else
            m_host.setApplicationIconStyle(AppIconStyle::Corvel);
    }
    m_host.showToast(kClearFailed + *failure);
}
