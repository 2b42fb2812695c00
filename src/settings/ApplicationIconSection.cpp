/*
 * Builds the icon choices and the custom-icon block, and keeps both in step with the model and the
 * picture files on disk. Clicks only call the model; what is shown changes in refresh(), which
 * runs once at construction, on each sync pass and when the appearance changes. It gathers a
 * State, compares it with the last one and calls present() only if something differs. Pictures
 * come from two caches: custom files are checked on every pass and decoded again after a change,
 * while built-in thumbnails are read once for each choice and appearance.
 */
#include "settings/ApplicationIconSection.h"

#include "model/CustomIconFile.h"
#include "model/LauncherModel.h"
#include "platform/MainBundle.h"
#include "settings/ApplicationIconChoices.h"
#include "settings/IconChoiceButton.h"
#include "settings/IconChoiceMetrics.h"
#include "settings/IconPanelStyle.h"
#include "settings/ProgressSpinner.h"
#include "views/ModelSync.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

ApplicationIconSection::ApplicationIconSection(
    LauncherModel &model, ModelSync &sync, const QString &bundle, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_bundle(bundle.isEmpty() ? MainBundle::path() : bundle)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(IconChoiceMetrics::kSectionSpacing));
    column->addWidget(
        IconPanelStyle::label(ApplicationIconChoices::kHeading, IconPanelStyle::headline(), 1, this));

    auto *grid = new QGridLayout;
    grid->setSpacing(int(IconChoiceMetrics::kGridSpacing));
    const QList<ApplicationIconChoices::Choice> &all = ApplicationIconChoices::all();
    for (qsizetype index = 0; index < all.size(); ++index) {
        const ApplicationIconChoices::Choice &choice = all[index];
        auto *button = new IconChoiceButton(choice.title, choice.style, this);
        connect(button, &IconChoiceButton::clicked, this, [this, style = choice.style] {
            if (style == AppIconStyle::Custom)
                m_model.selectCustomIconStyle();
            else
                m_model.setApplicationIconStyle(style);
        });
        // Fills the two columns row by row: index 3 lands in row 1, column 1.
        grid->addWidget(button, int(index / 2), int(index % 2));
        // Appended in the order of all(), because present() uses one index for both lists.
        m_choices.append(button);
    }
    for (int gridColumn = 0; gridColumn < 2; ++gridColumn) {
        grid->setColumnStretch(gridColumn, 1);
        grid->setColumnMinimumWidth(gridColumn, int(IconChoiceMetrics::kMinColumnWidth));
    }
    column->addLayout(grid);
    column->addWidget(makeBlock());

    QLabel *caption = IconPanelStyle::label(
        ApplicationIconChoices::kCaption, IconPanelStyle::caption(), IconPanelStyle::kCaptionOpacity, this);
    caption->setWordWrap(true);
    column->addWidget(caption);

    // Both lines come last because refresh() reaches into the buttons and the block's widgets,
    // which must exist by then. The direct call fills the controls without waiting for the first
    // sync pass.
    sync.addStep(this, [this] { refresh(); });
    refresh();
}

QWidget *ApplicationIconSection::makeBlock()
{
    m_block = new QWidget(this);
    auto *row = new QHBoxLayout(m_block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(IconChoiceMetrics::kBlockSpacing));
    using IconPanelStyle::ButtonLook;
    // The two picture buttons start without text, since their titles depend on whether a picture
    // exists and are set in present().
    m_lightButton = IconPanelStyle::button(QString(), ButtonLook::Standard, m_block);
    m_darkButton = IconPanelStyle::button(QString(), ButtonLook::Standard, m_block);
    m_clearButton
        = IconPanelStyle::button(ApplicationIconChoices::kClearTitle, ButtonLook::Standard, m_block);
    connect(m_lightButton, &QPushButton::clicked, this, [this] { m_model.importCustomIcon(false); });
    connect(m_darkButton, &QPushButton::clicked, this, [this] { m_model.importCustomIcon(true); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { m_model.clearCustomIcons(); });
    row->addWidget(m_lightButton);
    row->addWidget(m_darkButton);
    row->addWidget(m_clearButton);

    m_progress = new ProgressSpinner(16, m_block);
    m_importing = IconPanelStyle::label(
        ApplicationIconChoices::kImportingText, IconPanelStyle::caption(), 1, m_block);
    row->addWidget(m_progress);
    row->addWidget(m_importing);
    row->addStretch(1);
    m_status = IconPanelStyle::label(
        QString(), IconPanelStyle::caption(), IconPanelStyle::kCaptionOpacity, m_block);
    row->addWidget(m_status);
    return m_block;
}

void ApplicationIconSection::setDarkAppearance(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    refresh();
}

const QImage &ApplicationIconSection::customIcon(bool dark)
{
    // The result refers to this slot, so a later call for the same appearance may replace the
    // picture behind it; the other appearance has its own slot.
    ReadFile &file = m_customFiles[dark ? 1 : 0];
    const QString directory = m_model.customIconDirectory();
    const QFileInfo info(
        directory.isEmpty() ? QString() : QDir(directory).filePath(CustomIconFile::fileName(dark)));
    // A missing file or an empty directory gives false, -1 and a null time, the same values a
    // fresh ReadFile holds, so an absent file never counts as changed on the first pass.
    const bool exists = !directory.isEmpty() && info.exists();
    const qint64 size = exists ? info.size() : -1;
    const QDateTime modified = exists ? info.lastModified() : QDateTime();
    if (exists != file.exists || size != file.size || modified != file.modified) {
        // A changed file is read again; an unchanged one is not decoded on every pass.
        file = ReadFile {exists, size, modified, CustomIconFile::load(directory, dark)};
        // State records only whether a picture loads. Replacing one valid picture with another
        // leaves it equal, and this flag is what still gets the new thumbnail shown.
        m_customFilesChanged = true;
    }
    return file.picture;
}

const QImage &ApplicationIconSection::builtInThumbnail(qsizetype choice, bool dark)
{
    // Two keys per choice: index 2 gives 4 for light and 5 for dark. A null image is cached like
    // any other, so a missing resource is not looked up again.
    const qsizetype key = choice * 2 + (dark ? 1 : 0);
    auto found = m_thumbnails.find(key);
    if (found == m_thumbnails.end())
        found = m_thumbnails.insert(
            key, ApplicationIconChoices::thumbnail(ApplicationIconChoices::all()[choice], dark, m_bundle));
    // A later insert may move the hash's entries, so the reference should be used before the next
    // call.
    return found.value();
}

void ApplicationIconSection::refresh()
{
    State state;
    state.storedStyle = m_model.preferences().appIconStyle;
    state.selectionPending = m_model.customIconSelectionPending();
    state.busy = m_model.customIconBusy();
    state.importing = m_model.importingCustomIcon();
    state.dark = m_dark;
    // These two calls must run before the comparison below, as they may set m_customFilesChanged.
    // A file that is there but gives no picture counts as not existing.
    state.lightFileExists = !customIcon(false).isNull();
    state.darkFileExists = !customIcon(true).isNull();
    // Without m_presented, a first pass whose values equal the defaults of State would return here
    // and leave the controls unfilled.
    if (m_presented && state == m_state && !m_customFilesChanged)
        return;
    m_presented = true;
    // Cleared before present(), which checks the files again through customIcon(): a change
    // noticed there sets the flag anew and the next pass shows it.
    m_customFilesChanged = false;
    m_state = state;
    present(state);
}

void ApplicationIconSection::present(const State &state)
{
    const QList<ApplicationIconChoices::Choice> &all = ApplicationIconChoices::all();
    for (qsizetype index = 0; index < all.size(); ++index) {
        IconChoiceButton *button = m_choices[index];
        button->setSelected(
            ApplicationIconChoices::isSelected(all[index].style, state.storedStyle, state.selectionPending));
        if (all[index].style == AppIconStyle::Custom) {
            const QImage &preferred = customIcon(state.dark);
            // With only a light picture set, the dark panel shows the light one; if neither loads,
            // the thumbnail is null.
            button->setThumbnail(preferred.isNull() ? customIcon(!state.dark) : preferred);
        } else {
            button->setThumbnail(builtInThumbnail(index, state.dark));
        }
    }

    m_block->setVisible(ApplicationIconChoices::showsCustomBlock(state.storedStyle, state.selectionPending));
    m_lightButton->setText(ApplicationIconChoices::pictureButtonTitle(false, state.lightFileExists));
    m_darkButton->setText(ApplicationIconChoices::pictureButtonTitle(true, state.darkFileExists));
    // Clearing is offered as soon as one of the two pictures loads, whichever appearance is shown.
    m_clearButton->setVisible(state.lightFileExists || state.darkFileExists);
    for (QPushButton *button : {m_lightButton, m_darkButton, m_clearButton})
        button->setEnabled(!state.busy);
    m_progress->setVisible(state.importing);
    m_importing->setVisible(state.importing);
    // Unlike the thumbnail, the status does not fall back: with only a light picture, the dark
    // panel still shows the text for a missing one.
    m_status->setText(
        ApplicationIconChoices::statusText(state.dark ? state.darkFileExists : state.lightFileExists));
}
