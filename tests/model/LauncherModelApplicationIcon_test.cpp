/*
 * Drives LauncherModel through choosing, importing, cropping and clearing the launcher's own icon,
 * and checks the style, files, saves and toast that result. The fixture gives the model a
 * temporary icon folder and injected callbacks for Trash, save and picker, which report into
 * fixture fields. A test sets the switches, builds a model with makeModel, acts and reads those
 * fields. An import goes in steps: the picker keeps a completion, the test answers it, the model
 * loads the picture and publishes a crop request, and saving the crop writes the file and stores
 * the custom style.
 */
#include "IconFixtures.h"
#include "LauncherModelFixtures.h"
#include "model/CustomIconFile.h"
#include "model/CustomIconPicker.h"
#include "model/LauncherModel.h"
#include "model/LauncherModelServices.h"
#include "platform/FileError.h"
#include "support/Waiting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Upper bound for waits on loading and saving; qWaitFor returns as soon as its condition holds, so
// a passing test does not use it up.
constexpr int kDeadlineMs = TestWait::kDeadlineMs;

// Two clearly different colours, so that a pixel read back tells which of the two pictures it came
// from.
const QColor kLight(240, 200, 40);
const QColor kDark(30, 60, 200);

// A picker without a dialog: it remembers what it was asked and answers when the test says.
class FakePicker final : public CustomIconPicker
{
public:
    // When this returns false the model must give up before pick, which a test sees by `messages`
    // staying empty.
    bool prepare() override
    {
        ++prepared;
        return canPrepare;
    }
    // True for a foreign dialog and also for the fake's own request, from pick until answer.
    bool isShowing() const override { return showing || pending.has_value(); }
    // Nothing is called back here, so a test can look at the model while the dialog is up. A
    // second pick before the answer would replace the first completion and show as a second
    // message.
    void pick(const QString &message, Completion done) override
    {
        messages.append(message);
        pending = std::move(done);
    }
    // The user closes the dialog with `path` chosen, or cancels with nothing.
    void answer(const std::optional<QString> &path)
    {
        // A failed ASSERT leaves only this function; the calling test goes on with its own checks.
        ASSERT_TRUE(pending.has_value());
        // The completion is moved out and `pending` cleared before the call. isShowing is then
        // already right inside the callback, and a callback that picks again does not lose its new
        // completion to the reset.
        Completion done = std::move(*pending);
        pending.reset();
        done(path);
    }

    bool canPrepare = true;
    bool showing = false; // another dialog is up over the window
    int prepared = 0;
    QStringList messages;
    std::optional<Completion> pending;
};

// A model on a custom-icon folder of its own, with a Trash that records what it moved and
// can refuse one file, a save that can fail, a fake picker and a launcher window.
class ApplicationIconModel : public ::testing::Test
{
protected:
    // The Trash lies inside the temporary home, so a move is a plain rename within one folder tree
    // and everything is removed together after the test.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_trashFolder = m_home.filePath(QStringLiteral("Trash"));
        ASSERT_TRUE(QDir().mkpath(m_trashFolder));
    }

    QString iconPath(bool dark) const { return m_home.filePath(CustomIconFile::fileName(dark)); }

    // An invalid colour, the default, stands for the colour of the appearance: kDark for true,
    // kLight for false. Tests that check the content read the pixel at (32, 32) of this 64-wide
    // picture.
    void writeIcon(bool dark, const QColor &colour = QColor())
    {
        const QImage picture = IconFixtures::solid(64, colour.isValid() ? colour : (dark ? kDark : kLight));
        ASSERT_TRUE(picture.save(iconPath(dark)));
    }

    // The callbacks hold the fixture by pointer and read m_refusedFile and m_saveFails when they
    // are called, so a test may flip these after the model is built. The picker is different: its
    // shared pointer is copied here, so another picker must be put in m_picker first. The fixture
    // has to outlive the model, which it does as long as a test keeps the model in a local
    // variable.
    std::unique_ptr<LauncherModel> makeModel(AppIconStyle style = AppIconStyle::Corvel)
    {
        LauncherModelServices services;
        // A refusal reaches the model as an exception. The name is recorded only after the move
        // worked, so m_trashed lists what really left the folder, in order.
        services.trashCustomIcon = [this](const QString &path) {
            if (QFileInfo(path).fileName() == m_refusedFile)
                throw FileError(FileError::Operation::Move, path, QStringLiteral("没有权限"));
            const QString target = QDir(m_trashFolder).filePath(QFileInfo(path).fileName());
            // QFile::rename does not overwrite an existing target, so within one test a file name
            // can go to this Trash only once.
            if (!QFile::rename(path, target))
                throw FileError(FileError::Operation::Move, path, QStringLiteral("无法移动"));
            m_trashed.append(QFileInfo(path).fileName());
        };
        services.customIconPicker = m_picker;
        SavedState state;
        state.preferences.appIconStyle = style;
        // A save that throws records nothing: an empty m_savedStyles means that no save succeeded,
        // not that none was tried.
        auto model = std::make_unique<LauncherModel>(
            state, false,
            [this](const SavedState &saved) {
                if (m_saveFails)
                    throw FileError(FileError::Operation::Write, QStringLiteral("layout.json"),
                        QStringLiteral("磁盘已满"));
                m_savedStyles.append(saved.preferences.appIconStyle);
            },
            m_home.path(), services);
        // Set after construction, so whatever the constructor does with the style is not counted
        // in m_hookCalls.
        model->onApplicationIconChanged = [this] { ++m_hookCalls; };
        // Imports need a launcher window; a test that wants none takes it away again with nullptr.
        model->setPresentationWindow(&m_window);
        return model;
    }

    // A picture file outside the icon folder, for the picker to choose.
    QString pictureFile(const QColor &colour, int width = 200, int height = 100)
    {
        // The picture is not square by default. Each call writes the same picked.png, so a later
        // picture replaces an earlier one.
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = m_pictures.filePath(QStringLiteral("picked.png"));
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_pictures;
    QString m_trashFolder;
    QString m_refusedFile; // the file the Trash refuses, by name
    QStringList m_trashed;
    bool m_saveFails = false;
    // One entry for each successful save, so a comparison with the whole list also checks the
    // number of saves.
    QList<AppIconStyle> m_savedStyles;
    int m_hookCalls = 0;
    std::shared_ptr<FakePicker> m_picker = std::make_shared<FakePicker>();
    QWindow m_window;
};

// The rule under test turns a stored style into one that can be shown. Custom is the only style
// that depends on the outside, through a callback telling whether a picture exists; the `asked`
// counter proves that the other styles get their answer without it.
TEST(AppIconStyleNormalization, DefaultAndNative15StayCustomOnlyWithAnIconAndAllElseIsCorvel)
{
    const struct
    {
        const char *name;
        AppIconStyle style;
        bool customIconExists;
        AppIconStyle expected;
        // Compared with `asked > 0`, so it says whether the callback is used, not how often.
        bool asksForCustomIcon;
    } rows[] = {
        {"corvel", AppIconStyle::Corvel, true, AppIconStyle::Corvel, false},
        {"default", AppIconStyle::Default, false, AppIconStyle::Default, false},
        {"native15", AppIconStyle::Native15, false, AppIconStyle::Native15, false},
        {"custom with an icon", AppIconStyle::Custom, true, AppIconStyle::Custom, true},
        {"custom without an icon", AppIconStyle::Custom, false, AppIconStyle::Corvel, true},
        {"an unknown stored name", AppIconStyle::Unrecognized, true, AppIconStyle::Corvel, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int asked = 0;
        const AppIconStyle result = AppIconStyles::normalized(row.style, [&] {
            ++asked;
            return row.customIconExists;
        });
        EXPECT_EQ(result, row.expected);
        EXPECT_EQ(asked > 0, row.asksForCustomIcon);
    }
    // With no callback at all, Custom is treated as having no picture, the same as a callback that
    // returns false.
    EXPECT_EQ(AppIconStyles::normalized(AppIconStyle::Custom, nullptr), AppIconStyle::Corvel);
}

// With an argument hasCustomIcon looks at that appearance only; without one, either picture is
// enough. The model is built before the files are written, so the answers must follow the folder
// as it is at the time of the call.
TEST_F(ApplicationIconModel, CustomIconFilesCountOnlyWhenTheyLoadAsPictures)
{
    auto model = makeModel();
    EXPECT_FALSE(model->hasCustomIcon());
    EXPECT_FALSE(model->customIconPreview(false));

    // A file that is no picture counts as absent.
    QFile text(iconPath(false));
    // The file bears the light picture's name and exists, so a mere check for existence would
    // wrongly accept it.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing writes the buffered text out before the model reads the file.
    text.close();
    EXPECT_FALSE(model->hasCustomIcon(false));
    EXPECT_FALSE(model->hasCustomIcon());

    // With the unreadable light file still in place, the dark picture alone must make the general
    // query true.
    writeIcon(true);
    EXPECT_TRUE(model->hasCustomIcon());
    EXPECT_TRUE(model->hasCustomIcon(true));
    EXPECT_FALSE(model->hasCustomIcon(false));
    const std::optional<QImage> dark = model->customIconPreview(true);
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->pixelColor(32, 32), kDark);
    EXPECT_FALSE(model->customIconPreview(false));
    EXPECT_EQ(model->customIconDirectory(), m_home.path());
}

// A choice is normalized first and only the result is stored. For example, with Default stored and
// no pictures, choosing Custom must save exactly one entry, Corvel, and call the hook once.
// Choosing the style already stored still saves, applies the icon and raises the content revision.
TEST_F(ApplicationIconModel, ChoosingAStyleStoresItsNormalFormSavesAndAppliesTheIcon)
{
    const struct
    {
        const char *name;
        AppIconStyle stored;
        // Writes the dark picture before the model is built; the light one is absent in each row.
        bool darkIconOnly;
        AppIconStyle chosen;
        AppIconStyle expected;
    } rows[] = {
        {"another built-in style", AppIconStyle::Corvel, false, AppIconStyle::Native15,
            AppIconStyle::Native15},
        {"the stored style again", AppIconStyle::Default, false, AppIconStyle::Default,
            AppIconStyle::Default},
        {"an unknown style", AppIconStyle::Default, false, AppIconStyle::Unrecognized, AppIconStyle::Corvel},
        {"custom without an icon", AppIconStyle::Default, false, AppIconStyle::Custom, AppIconStyle::Corvel},
        {"custom with only the dark icon", AppIconStyle::Corvel, true, AppIconStyle::Custom,
            AppIconStyle::Custom},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one icon folder, so a dark picture from an earlier row has to go. If
        // there is none, remove just returns false.
        QFile::remove(iconPath(true));
        if (row.darkIconOnly)
            writeIcon(true);
        // These records belong to the fixture while each row has its own model, so they start
        // afresh here.
        m_savedStyles.clear();
        m_hookCalls = 0;
        auto model = makeModel(row.stored);
        // Set by hand, so that the check for false below shows the choice ended the waiting.
        model->setCustomIconSelectionPending(true);
        // Read after the pending flag was set, so a change caused by that call cannot satisfy the
        // check below.
        const qint64 revision = model->contentRevision();

        model->setApplicationIconStyle(row.chosen);

        EXPECT_EQ(model->preferences().appIconStyle, row.expected);
        EXPECT_EQ(m_savedStyles, QList<AppIconStyle> {row.expected});
        EXPECT_EQ(m_hookCalls, 1);
        EXPECT_FALSE(model->customIconSelectionPending());
        EXPECT_GT(model->contentRevision(), revision);
    }
}

// The save comes before the icon is applied. When it throws, the model restores the earlier style
// through the same normalization and calls the hook only if the icon changes by that.
TEST_F(ApplicationIconModel, AFailedSaveBringsTheEarlierStyleBack)
{
    // The earlier style is kept and nothing is re-applied: the icon on screen is still its.
    auto model = makeModel(AppIconStyle::Native15);
    m_saveFails = true;
    model->setApplicationIconStyle(AppIconStyle::Default);
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Native15);
    EXPECT_EQ(m_hookCalls, 0);
    // Guards the dereference in the next check.
    ASSERT_TRUE(model->toast());
    EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("保存设置和布局失败：")));

    // An earlier custom style whose pictures have gone comes back as the brand style, and
    // that change of the icon is applied.
    m_saveFails = false;
    // The picture is there when the model is built and removed afterwards, so the stored Custom is
    // valid at first and stale by the time the failed save restores it.
    writeIcon(false);
    auto custom = makeModel(AppIconStyle::Custom);
    ASSERT_EQ(custom->preferences().appIconStyle, AppIconStyle::Custom);
    ASSERT_TRUE(QFile::remove(iconPath(false)));
    m_hookCalls = 0;
    m_saveFails = true;
    // Custom is the earlier style and Default the choice. The save throws, Custom is tried again,
    // finds no picture and becomes Corvel, hence one hook call although the save failed.
    custom->setApplicationIconStyle(AppIconStyle::Default);
    EXPECT_EQ(custom->preferences().appIconStyle, AppIconStyle::Corvel);
    EXPECT_EQ(m_hookCalls, 1);
}

// The light picture goes first, then the dark one, and m_trashed keeps that order. Default does
// not depend on the pictures, so there is no style to store: no save and no hook call.
TEST_F(ApplicationIconModel, ClearingMovesBothPicturesToTheTrashAndLeavesAnotherStyleAlone)
{
    writeIcon(false);
    writeIcon(true);
    auto model = makeModel(AppIconStyle::Default);
    model->clearCustomIcons();
    EXPECT_EQ(m_trashed, (QStringList {CustomIconFile::fileName(false), CustomIconFile::fileName(true)}));
    EXPECT_FALSE(model->hasCustomIcon());
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Default);
    EXPECT_EQ(m_hookCalls, 0);
    EXPECT_TRUE(m_savedStyles.isEmpty());
    EXPECT_FALSE(model->toast());
}

// Losing the last picture forces a change of style, which is saved once and applied once. Asking
// the Trash for the missing light file would make its rename fail and raise a toast, so the empty
// toast shows that it was not asked.
TEST_F(ApplicationIconModel, ClearingTheCustomStyleTurnsItToTheBrandStyle)
{
    writeIcon(true); // only the dark one: the missing light file is skipped
    auto model = makeModel(AppIconStyle::Custom);
    model->clearCustomIcons();
    EXPECT_EQ(m_trashed, QStringList {CustomIconFile::fileName(true)});
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Corvel);
    EXPECT_EQ(m_savedStyles, QList<AppIconStyle> {AppIconStyle::Corvel});
    EXPECT_EQ(m_hookCalls, 1);
    EXPECT_FALSE(model->toast());
}

// Clearing stops at the first exception, and what was moved before it stays in the Trash. Custom
// is kept as long as one picture still loads. In the second row the light file moves and the dark
// one throws; the dark picture is left, so the style stays and the icon is applied once more.
TEST_F(ApplicationIconModel, AFileTheTrashRefusesStopsTheClearingAndIsTold)
{
    const struct
    {
        const char *name;
        // Matched by the fake Trash against the bare file name, and expected to appear in the
        // toast.
        const char *refused;
        AppIconStyle style;
        QStringList trashed;
        bool lightLeft;
        bool darkLeft;
        AppIconStyle styleAfter;
        // Counts only for the custom style, whose icon comes from these files; another style has
        // nothing to apply again.
        int hookCalls;
    } rows[] = {
        // The dark file is not touched after the light one failed; the light one is still
        // the icon, so it is applied again.
        {"light refused, custom style", "custom-icon-light.png", AppIconStyle::Custom, {}, true, true,
            AppIconStyle::Custom, 1},
        {"dark refused, custom style", "custom-icon-dark.png", AppIconStyle::Custom,
            {QStringLiteral("custom-icon-light.png")}, false, true, AppIconStyle::Custom, 1},
        {"light refused, another style", "custom-icon-light.png", AppIconStyle::Native15, {}, true, true,
            AppIconStyle::Native15, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // An earlier row may have moved a picture, so both are written anew. The light file gets
        // to the Trash in the second row only, so its name does not collide there.
        writeIcon(false);
        writeIcon(true);
        m_trashed.clear();
        m_hookCalls = 0;
        m_refusedFile = QString::fromUtf8(row.refused);
        auto model = makeModel(row.style);

        model->clearCustomIcons();

        EXPECT_EQ(m_trashed, row.trashed);
        EXPECT_EQ(QFileInfo::exists(iconPath(false)), row.lightLeft);
        EXPECT_EQ(QFileInfo::exists(iconPath(true)), row.darkLeft);
        EXPECT_EQ(model->preferences().appIconStyle, row.styleAfter);
        EXPECT_EQ(m_hookCalls, row.hookCalls);
        ASSERT_TRUE(model->toast());
        EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("清除自定义图标失败：")));
        EXPECT_TRUE(model->toast()->contains(QString::fromUtf8(row.refused)));
    }
}

// Differs from the refused dark picture above in one point: here the file left behind does not
// load.
TEST_F(ApplicationIconModel, AFailedClearLeavingNoPictureTurnsTheCustomStyleToTheBrandStyle)
{
    // The light picture goes; the refused dark file is no picture, so no custom icon is left
    // to show.
    writeIcon(false);
    auto model = makeModel(AppIconStyle::Custom);
    // Written after the model is built. The file exists, so clearing tries to move it and is
    // refused, yet it does not count as an icon and cannot keep Custom alive.
    QFile text(iconPath(true));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    m_refusedFile = CustomIconFile::fileName(true);
    model->clearCustomIcons();
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Corvel);
    EXPECT_EQ(m_hookCalls, 1);
    ASSERT_TRUE(model->toast());
    EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("清除自定义图标失败：")));
}

TEST(ApplicationIconModelTrash, TheDefaultClearingGoesThroughTheFreedesktopTrash)
{
    // The test main gives every test binary a temporary home, so its Trash is ours.
    QTemporaryDir folder;
    const QString light = QDir(folder.path()).filePath(CustomIconFile::fileName(false));
    ASSERT_TRUE(IconFixtures::solid(16, kLight).save(light));
    SavedState state;
    state.preferences.appIconStyle = AppIconStyle::Custom;
    // No services are passed, so the model moves files in its own default way instead of through
    // the fixture's callback.
    LauncherModel model(
        state, false, [](const SavedState &) {}, folder.path());
    ASSERT_EQ(model.preferences().appIconStyle, AppIconStyle::Custom);

    model.clearCustomIcons();

    EXPECT_FALSE(QFileInfo::exists(light));
    EXPECT_FALSE(model.toast());
    EXPECT_EQ(model.preferences().appIconStyle, AppIconStyle::Corvel);
    // The freedesktop Trash keeps moved files under Trash/files in the data home, so XDG_DATA_HOME
    // must be set for this path to be right. The folder serves the whole test binary, hence the
    // check with contains instead of equality.
    const QString trashFiles = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files");
    QStringList inTrash;
    for (QDirIterator entries(trashFiles, QDir::Files); entries.hasNext();)
        inTrash.append(QFileInfo(entries.next()).fileName());
    EXPECT_TRUE(inTrash.contains(CustomIconFile::fileName(false))) << inTrash.join(u',').toStdString();
}

// Three flags are told apart here. Pending means that the choice of Custom waits for its first
// picture, importing that a picked file is being loaded, and busy that a dialog, a load or a save
// is under way. With the dialog up, pending and busy are set but importing is not.
TEST_F(ApplicationIconModel, ChoosingCustomWithoutAPictureWaitsAndACancelLeavesTheStyle)
{
    auto model = makeModel(AppIconStyle::Native15);
    model->selectCustomIconStyle();

    EXPECT_TRUE(model->customIconSelectionPending());
    EXPECT_TRUE(model->customIconBusy());
    EXPECT_FALSE(model->importingCustomIcon());
    EXPECT_EQ(m_picker->messages, QStringList {QStringLiteral("选择浅色模式图标，下一步可裁切")});
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Native15);

    // While the dialog is up nothing else starts.
    model->importCustomIcon(true);
    model->selectCustomIconStyle();
    model->clearCustomIcons();
    EXPECT_EQ(m_picker->messages.size(), 1);

    // A cancel must clear both flags; a busy flag left behind would block later imports.
    m_picker->answer(std::nullopt);
    EXPECT_FALSE(model->customIconSelectionPending());
    EXPECT_FALSE(model->customIconBusy());
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Native15);
    EXPECT_EQ(m_hookCalls, 0);
}

// The dark picture alone is enough to skip the picker. The style is set within the call, so
// nothing is awaited.
TEST_F(ApplicationIconModel, ChoosingCustomWithAPictureAppliesItAtOnce)
{
    writeIcon(true);
    auto model = makeModel(AppIconStyle::Corvel);
    model->selectCustomIconStyle();
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Custom);
    EXPECT_EQ(m_hookCalls, 1);
    EXPECT_TRUE(m_picker->messages.isEmpty());
    EXPECT_FALSE(model->customIconBusy());
}

// Both ways into an import, choosing Custom and importing for one appearance, have to stop at the
// same conditions, and neither may leave a flag set.
TEST_F(ApplicationIconModel, NoImportStartsWithoutAWindowOrOverAnotherDialog)
{
    const struct
    {
        const char *name;
        bool window;
        bool otherDialog;
        bool canPrepare;
    } rows[] = {
        {"no launcher window", false, false, true},
        {"another dialog up", true, true, true},
        {"no dialog can be made", true, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Replaced before makeModel, which copies the pointer into the services; a later
        // replacement would not reach the model. A new picker also starts without messages.
        m_picker = std::make_shared<FakePicker>();
        m_picker->showing = row.otherDialog;
        m_picker->canPrepare = row.canPrepare;
        auto model = makeModel(AppIconStyle::Default);
        if (!row.window)
            model->setPresentationWindow(nullptr);
        model->selectCustomIconStyle();
        model->importCustomIcon(true);
        EXPECT_TRUE(m_picker->messages.isEmpty());
        EXPECT_FALSE(model->customIconBusy());
        EXPECT_FALSE(model->customIconSelectionPending());
        EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Default);
    }
}

TEST_F(ApplicationIconModel, APickedPictureIsLoadedAndHandedToTheCropPanel)
{
    auto model = makeModel();
    model->selectCustomIconStyle();
    // The sides differ from each other and from the defaults, so the size check below shows that
    // the whole picture arrives uncropped.
    m_picker->answer(pictureFile(Qt::red, 300, 150));
    // The answer returns before the picture is loaded, so the flag can be seen here without racing
    // the load.
    EXPECT_TRUE(model->importingCustomIcon());
    EXPECT_TRUE(model->customIconBusy());
    model->importCustomIcon(true); // ignored while loading
    EXPECT_EQ(m_picker->messages.size(), 1);

    // The wait runs the event loop, which the model needs to deliver the loaded picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->importingCustomIcon(); }, kDeadlineMs));
    ASSERT_TRUE(model->iconCropRequest());
    EXPECT_EQ(model->iconCropRequest()->image.size(), QSize(300, 150));
    // Choosing Custom without a picture asks for the light one, so the request is for the light
    // appearance.
    EXPECT_FALSE(model->iconCropRequest()->dark);
    EXPECT_FALSE(model->customIconBusy());
    EXPECT_TRUE(model->customIconSelectionPending()); // still waiting for the first crop
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Corvel);

    // Cancelling the crop ends the waiting choice and keeps the style.
    model->cancelCustomIconCrop();
    EXPECT_FALSE(model->iconCropRequest());
    EXPECT_FALSE(model->customIconSelectionPending());
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Corvel);
    EXPECT_FALSE(QFileInfo::exists(iconPath(false)));
}

TEST_F(ApplicationIconModel, APickedFileThatIsNoPictureIsToldAndResetsTheFlags)
{
    auto model = makeModel();
    model->selectCustomIconStyle();
    // The name ends in .png, so only reading the content can show that it is no picture.
    const QString text = m_pictures.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words");
    file.close();
    m_picker->answer(text);

    // Waits for busy, which covers the dialog as well as the load, so all flags can be checked
    // after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->customIconBusy(); }, kDeadlineMs));
    EXPECT_FALSE(model->importingCustomIcon());
    EXPECT_FALSE(model->customIconSelectionPending());
    EXPECT_FALSE(model->iconCropRequest());
    EXPECT_EQ(model->toast(),
        QStringLiteral("导入图标失败：")
            + CustomIconFile::Failure(CustomIconFile::Failure::Kind::invalidImage).localizedDescription());
}

TEST_F(ApplicationIconModel, ASavedCropBecomesTheCustomIconOfItsAppearance)
{
    // Gives the stored Custom a picture to stand on, and later shows that saving a dark crop
    // leaves the light file alone.
    writeIcon(false);
    auto model = makeModel(AppIconStyle::Custom);
    model->importCustomIcon(true);
    EXPECT_EQ(m_picker->messages, QStringList {QStringLiteral("选择深色模式图标，下一步可裁切")});
    m_picker->answer(pictureFile(kDark, 120, 120));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->iconCropRequest().has_value(); }, kDeadlineMs));
    // A copy, because the model drops its own request once the crop is saved.
    const IconCropRequest request = *model->iconCropRequest();
    EXPECT_TRUE(request.dark);
    m_hookCalls = 0;

    model->saveCustomIconCrop(request, 1, QPointF(), 320);
    EXPECT_TRUE(model->customIconBusy());
    model->saveCustomIconCrop(request, 2, QPointF(), 320); // ignored while saving
    // Had it run, the light picture checked at the end would be gone.
    model->clearCustomIcons(); // ignored too
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->customIconBusy(); }, kDeadlineMs));

    EXPECT_FALSE(model->iconCropRequest());
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Custom);
    EXPECT_EQ(m_hookCalls, 1); // the style stored again re-applies the new dark picture
    const QImage written(iconPath(true));
    // The picked picture was 120 by 120 and the file is 1024 by 1024, so the written size does not
    // follow the source. The pixel read next is the middle.
    ASSERT_EQ(written.size(), QSize(1024, 1024));
    EXPECT_EQ(written.pixelColor(512, 512), kDark);
    EXPECT_EQ(QImage(iconPath(false)).pixelColor(32, 32), kLight);
    EXPECT_FALSE(model->toast());
}

TEST_F(ApplicationIconModel, ACropThatCannotBeSavedIsToldAndStaysInThePanel)
{
    auto model = makeModel(AppIconStyle::Default);
    // Set by hand, to stand for a choice of Custom still waiting for its first picture.
    model->setCustomIconSelectionPending(true);
    // The icon folder cannot be made: a file stands in its place.
    ASSERT_TRUE(QDir(m_home.path()).removeRecursively());
    QFile blocker(m_home.path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Handed to the model directly, without picker and loading. The fresh id lets the test
    // recognise this very request after the failure.
    const IconCropRequest request {QUuid::createUuid(), IconFixtures::solid(64, kLight), false};
    model->setIconCropRequest(request);

    model->saveCustomIconCrop(request, 1, QPointF(), 320);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->customIconBusy(); }, kDeadlineMs));

    // A failed save keeps the request, the waiting choice and the style, so the crop can be tried
    // again from the same state.
    ASSERT_TRUE(model->iconCropRequest());
    EXPECT_EQ(model->iconCropRequest()->id, request.id);
    ASSERT_TRUE(model->toast());
    EXPECT_TRUE(model->toast()->startsWith(QStringLiteral("保存图标失败：")));
    EXPECT_EQ(model->preferences().appIconStyle, AppIconStyle::Default);
    EXPECT_TRUE(model->customIconSelectionPending());
    EXPECT_EQ(m_hookCalls, 0);
    QFile::remove(m_home.path());
}

// The fixture shares ownership of the picker, so the stored completion outlives the model and has
// to notice that its model is gone.
TEST_F(ApplicationIconModel, AnAnswerAfterTheModelIsGoneIsDropped)
{
    auto model = makeModel();
    model->importCustomIcon(false);
    ASSERT_TRUE(m_picker->pending);
    model.reset();
    m_picker->answer(pictureFile(Qt::green));
    // Shows that the completion was taken and run; that the call ends without touching the
    // destroyed model is the point of the test.
    EXPECT_FALSE(m_picker->pending);
}

} // namespace
