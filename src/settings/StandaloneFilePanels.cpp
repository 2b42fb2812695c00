/*
 * Turns a panel request into a Qt file dialog and reports the outcome through a callback. begin()
 * builds the dialog with make(), connects the completion, shows the dialog and returns without
 * waiting for an answer. The dialog has no parent and deletes itself on closing, so the returned
 * pointer is good only until then.
 */
#include "settings/StandaloneFilePanels.h"

#include <QAbstractItemView>
#include <QFileDialog>

#include <utility>

namespace {

const QString kJsonFilter = QStringLiteral("JSON (*.json)");

} // namespace

QFileDialog *StandaloneFilePanels::make(const DesktopFilePanelRequest &request)
{
    auto *dialog = new QFileDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The design's panels carry their message above the list; a dialog of its own shows it
    // as its title.
    dialog->setWindowTitle(request.message);
    dialog->setLabelText(QFileDialog::LookIn, request.message);
    // ReadOnly is what takes away the creation of folders, hence the inverted flag.
    dialog->setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    if (request.jsonOnly) {
        dialog->setNameFilter(kJsonFilter);
        // A name typed without an extension gets one: "backup" comes back as "backup.json".
        dialog->setDefaultSuffix(QStringLiteral("json"));
    }
    switch (request.kind) {
    case DesktopFilePanelRequest::Kind::ChooseFolders:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        if (request.allowsMultipleSelection) {
            // Directory mode selects a single folder, so the list views are switched to extended
            // selection by hand. They exist as child widgets only in Qt's own dialog, which must
            // therefore be chosen before the lookup.
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            for (auto *view : dialog->findChildren<QAbstractItemView *>())
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
        break;
    case DesktopFilePanelRequest::Kind::OpenFile:
        dialog->setFileMode(
            request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        break;
    case DesktopFilePanelRequest::Kind::SaveFile:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile accepts a name that does not exist yet, as a new file's does not.
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->selectFile(request.fileName);
        break;
    }
    return dialog;
}

QObject *StandaloneFilePanels::begin(const DesktopFilePanelRequest &request, Completion completion)
{
    QFileDialog *dialog = make(request);
    // finished arrives for cancelling as well as accepting, so the completion also runs on cancel,
    // with accepted false and no paths filled in.
    QObject::connect(
        dialog, &QFileDialog::finished, dialog, [dialog, completion = std::move(completion)](int code) {
            DesktopFilePanelResult result;
            result.accepted = code == QDialog::Accepted;
            if (result.accepted)
                result.paths = dialog->selectedFiles();
            completion(result);
        });
    dialog->show();
    bringToFront(dialog);
    return dialog;
}

void StandaloneFilePanels::bringToFront(QObject *panel)
{
    // A null pointer or an object that is not a widget yields null here, and the call does
    // nothing.
    auto *dialog = qobject_cast<QWidget *>(panel);
    if (!dialog)
        return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
