/*
 * Checks how a file panel request is turned into a Qt file dialog and how the user's answer gets
 * back to the caller. The first test inspects dialogs that are made but never shown. The second
 * one opens them, answers as a user would, and follows the completion call and the deletion of the
 * dialog.
 */
#include "settings/StandaloneFilePanels.h"
#include "support/Waiting.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(StandaloneFilePanels, EachRequestBecomesTheDialogItDescribes)
{
    using Kind = DesktopFilePanelRequest::Kind;
    {
        // The request is filled by position, so these values depend on the order of the struct's
        // fields. The caller owns the dialog that is returned.
        std::unique_ptr<QFileDialog> folders(StandaloneFilePanels::make(
            {Kind::ChooseFolders, QStringLiteral("选择包含应用的文件夹"), {}, false, true, false}));
        EXPECT_EQ(folders->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(folders->windowTitle(), QStringLiteral("选择包含应用的文件夹"));
        EXPECT_TRUE(folders->testOption(QFileDialog::ShowDirsOnly));
        // Directory mode by itself offers a single folder, so choosing several depends on the
        // selection mode of the dialog's inner views. Without the check for an empty list, the
        // loop would pass having tested nothing.
        const auto views = folders->findChildren<QAbstractItemView *>();
        ASSERT_FALSE(views.isEmpty());
        for (const QAbstractItemView *view : views)
            EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    }
    {
        std::unique_ptr<QFileDialog> save(
            StandaloneFilePanels::make({Kind::SaveFile, QStringLiteral("选择布局备份的保存位置"),
                QStringLiteral("Tilvane布局.json"), true, false, true}));
        EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(save->nameFilters(), QStringList {QStringLiteral("JSON (*.json)")});
        EXPECT_FALSE(save->testOption(QFileDialog::ReadOnly)) << "folders may be made";
    }
    {
        std::unique_ptr<QFileDialog> open(StandaloneFilePanels::make(
            {Kind::OpenFile, QStringLiteral("选择要导入的Tilvane布局备份文件（JSON）"), {}, true}));
        EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(open->nameFilters(), QStringList {QStringLiteral("JSON (*.json)")});
    }
}

TEST(StandaloneFilePanels, TheCompletionReportsTheChoiceOnceAndThePanelGoes)
{
    QTemporaryDir folder;
    StandaloneFilePanels panels;
    const struct
    {
        const char *name;
        bool accept;
    } rows[] = {{"chosen", true}, {"cancelled", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        DesktopFilePanelResult result;
        // Becomes null when the dialog is destroyed, which the last check of the row waits for.
        QPointer<QObject> panel
            = panels.begin({DesktopFilePanelRequest::Kind::SaveFile, QStringLiteral("保存"),
                               QStringLiteral("备份.json"), true, false, true},
                [&](const DesktopFilePanelResult &r) {
                    ++calls;
                    result = r;
                });
        auto *dialog = qobject_cast<QFileDialog *>(panel.data());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        dialog->setDirectory(folder.path());
        // The file is never created, so accepting does not raise a question about overwriting.
        dialog->selectFile(folder.filePath(QStringLiteral("备份.json")));
        // As the dialog's own buttons do.
        QDialog *buttons = dialog;
        if (row.accept)
            buttons->accept();
        else
            buttons->reject();
        // No events are processed in between, so the completion must have run inside accept() or
        // reject().
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result.accepted, row.accept);
        EXPECT_EQ(result.paths,
            row.accept ? QStringList {folder.filePath(QStringLiteral("备份.json"))} : QStringList());
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, TestWait::kDeadlineMs))
            << "the closed panel is deleted";
    }
}

} // namespace
