/*
 * Presents the outcome of an uninstall and the follow-up actions as one column of widgets. A step
 * registered with ModelSync runs sync(), which copies a changed report out of the model and has
 * rebuild() replace the whole content widget; showActivity() then fits the spinner and buttons to
 * whether the model is busy. The clean, purge and done buttons only call the model, and what they
 * change comes back through sync(). Pointers to the parts are therefore good only until the next
 * rebuild, and texts, counts and conditions read m_report, the copy the visible content was built
 * from.
 */
#include "views/UninstallResultPanel.h"

#include "model/LauncherModel.h"
#include "platform/HomeDirectory.h"
#include "platform/LaunchWorkspace.h"
#include "platform/MainBundle.h"
#include "uninstall/AppManagement.h"
#include "uninstall/FileUrls.h"
#include "views/BundleDragTile.h"
#include "views/DestructiveAlert.h"
#include "views/LauncherInk.h"
#include "views/ModelSync.h"
#include "views/SystemFont.h"
#include "views/UninstallChoice.h"
#include "views/UninstallControls.h"
#include "views/UninstallResultTexts.h"
#include "views/UninstallSymbols.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using namespace UninstallControls;

constexpr qreal kRadius = 22;

// These texts stay the same whatever the report says; the ones that depend on its counts or
// deletion mode come from UninstallResultTexts.
const QString kAccessTitle = QStringLiteral("需要开启完全磁盘访问");
const QString kAccessText = QStringLiteral(
    "管理员密码只授权删除操作，不会打开这项隐私开关。请打开系统设置，在完全磁盘访问列表中开启下方应用；"
    "如果 macOS 提示退出并重新打开，请按提示操作后再继续清理。");
const QString kAccessHint
    = QStringLiteral("列表中没有此应用时，可将上方应用拖入列表，或点“＋”添加；请授权当前正在运行的版本。");
const QString kCoverage = QStringLiteral("扫描覆盖当前账户资料库、可识别的应用组子目录及系统级关联位置；"
                                         "安装器收据只列出供检查，不会自动删除。");
const QString kFailuresHeading = QStringLiteral("未能删除");
const QString kNeedsReview = QStringLiteral("按名称或关联前缀匹配，需人工确认归属");
const QString kRevealTooltip = QStringLiteral("在访达中显示此路径");

// Colours the text through the palette's WindowText role, which QLabel uses for plain text, so no
// style sheet is involved. The label does not wrap; callers with long texts turn wrapping on
// themselves.
QLabel *textLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    QLabel *label = LauncherInk::plainLabel(parent, font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setText(text);
    return label;
}

QFont monospaced(int size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Sizes are in points of one device-independent pixel, as SystemFont's.
    font.setPixelSize(size);
    return font;
}

// A button that looks like a text link. NoFocus keeps a click from moving the keyboard focus, and
// the style sheet removes frame and padding so that the text lines up with the labels above it.
QPushButton *linkButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFont(SystemFont::of(12));
    button->setCursor(Qt::ArrowCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFlat(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #0a84ff; background: transparent; border: none; padding: 0; }"
                       "QPushButton:pressed { color: #4aa3ff; }"));
    return button;
}

// The orange backing of the Full Disk Access block.
class TintedBox : public QWidget
{
public:
    // Also used behind the entry rows, with a faint white and a radius of 9. The strength of the
    // tint is the alpha of `colour`, so callers set it before passing the colour in.
    TintedBox(QColor colour, qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_colour(colour)
        , m_radius(radius)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QColor m_colour;
    qreal m_radius;
};

} // namespace

UninstallResultPanel::UninstallResultPanel(LauncherModel &model, ModelSync &sync, QWidget *parent)
    : NativeGlassPanel(kRadius, NativeGlassPanelStyle::regular, parent)
    , m_model(model)
{
    setFixedWidth(kWidth);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // The layout has to exist before the first sync(), since rebuild() adds the content to
    // layout(). The parameter `sync` hides the method of the same name here, hence the explicit
    // `this->`. The direct call fills the panel at once if the model already has a report.
    sync.addStep(this, [this] { this->sync(); });
    this->sync();
}

// The height depends on the width because the summary and the notes wrap, so the layout is asked
// for its height at the fixed width of 720 instead of its general size hint.
QSize UninstallResultPanel::sizeHint() const
{
    QLayout *stack = layout();
    return QSize(
        kWidth, stack->hasHeightForWidth() ? stack->heightForWidth(kWidth) : stack->sizeHint().height());
}

QString UninstallResultPanel::ownBundlePath()
{
    return FileUrls::standardizedPath(AppManagement::mainBundleUrl());
}

// The value is taken only if it really is a string; a missing key gives an invalid QVariant and
// ends in the fallback, as does a value of another type.
QString UninstallResultPanel::ownDisplayName()
{
    const QVariant name = MainBundle::infoDictionary().value(QStringLiteral("CFBundleDisplayName"));
    return name.metaType().id() == QMetaType::QString ? name.toString() : QStringLiteral("Tilvane");
}

// The order is that of the screen: the categories first, then the failures heading if there are
// failures. It is empty when the coverage note stands in place of the list.
QStringList UninstallResultPanel::headings() const
{
    QStringList texts;
    for (const QLabel *heading : m_headings)
        texts.append(heading->text());
    return texts;
}

void UninstallResultPanel::sync()
{
    // An empty m_shown differs from any report, so the first one builds the content, while a later
    // report equal to the shown one leaves the widgets alone. When the model has no report,
    // nothing is rebuilt and the last content stays.
    if (m_model.uninstallReport() && m_model.uninstallReport() != m_shown) {
        m_shown = m_model.uninstallReport();
        m_report = *m_shown;
        rebuild();
    }
    // Runs on every sync, after a possible rebuild, because fresh buttons start enabled and the
    // busy state can change while the report stays the same.
    showActivity();
}

void UninstallResultPanel::rebuild()
{
    // Deleting the content also deletes its child widgets and takes it out of the panel's layout;
    // on the first build the pointer is null and nothing happens. All lists, hashes and pointers
    // to optional parts must be emptied along with it, or the accessors and showActivity() would
    // reach deleted widgets. The title, summary, spinner and done button need no reset, since each
    // rebuild creates them again.
    delete m_content;
    m_headings.clear();
    m_failureLines.clear();
    m_cleanButtons.clear();
    m_revealButtons.clear();
    m_entryPaths.clear();
    m_accessBlock = nullptr;
    m_dragTile = nullptr;
    m_openSettingsButton = nullptr;
    m_revealApplicationButton = nullptr;
    m_coverageNote = nullptr;
    m_purgeButton = nullptr;
    m_cleanAllButton = nullptr;

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // 1. Header.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 24, 24, 24);
    header->setSpacing(14);
    // Kept as a flag as well, since the finished symbol widget is not stored and
    // showsFailureSymbol() has to tell which one was chosen.
    m_failureSymbol = m_report.hasFailures();
    header->addWidget(m_failureSymbol ? new PaintedSymbol(
                          UninstallSymbols::exclamationMagnifier, 34, orange(), QSize(40, 40), m_content)
                                      : new PaintedSymbol(UninstallSymbols::checkmarkCircleFill, 34, green(),
                                          QSize(40, 40), m_content));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    m_title = textLabel(
        UninstallResultTexts::title(m_report), SystemFont::of(20, QFont::DemiBold), Qt::white, m_content);
    m_summary = textLabel(
        UninstallResultTexts::summary(m_report), SystemFont::of(13), LauncherInk::white(0.7), m_content);
    m_summary->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(m_summary);
    header->addLayout(titles, 1);
    column->addLayout(header);

    // 2. Full Disk Access.
    if (!m_report.accessDeniedPaths.isEmpty()) {
        auto *outer = new QHBoxLayout;
        outer->setContentsMargins(24, 0, 24, 16);
        m_accessBlock = makeAccessBlock();
        outer->addWidget(m_accessBlock);
        column->addLayout(outer);
    }

    // 3. The list, or the coverage note.
    if (!m_report.remaining.isEmpty() || !m_report.failures.isEmpty()) {
        column->addWidget(makeList());
    } else {
        // Refused paths alone do not bring up the list: with neither remaining entries nor
        // failures, the access block is followed by this note.
        m_coverageNote = textLabel(kCoverage, SystemFont::of(12), LauncherInk::white(0.62), m_content);
        m_coverageNote->setWordWrap(true);
        m_coverageNote->setContentsMargins(24, 0, 24, 22);
        column->addWidget(m_coverageNote);
    }

    // 4. Actions.
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(20, 20, 20, 20);
    actions->setSpacing(8);
    // Offered only if this uninstall moved something to the Trash, so the count in the
    // confirmation is at least 1.
    if (!m_report.trashedItems.isEmpty()) {
        QColor fill = red();
        fill.setAlphaF(0.1f);
        m_purgeButton
            = capsuleButton(QStringLiteral("彻底删除本次废纸篓项目"), fill, red(), 14, 10, 9, 13, m_content);
        connect(m_purgeButton, &QPushButton::clicked, this, &UninstallResultPanel::askTrashPurge);
        actions->addWidget(m_purgeButton);
    }
    // The stretch keeps the purge button at the left edge and pushes the spinner, the clean-all
    // button and the done button to the right.
    actions->addStretch(1);
    m_spinner = new ActivitySpinner(16, m_content);
    actions->addWidget(m_spinner);
    // Entries that remain but are not actionable appear in the list without bringing up this
    // button. With 5 remaining entries of which 3 are actionable, its label counts 3.
    if (!m_report.actionableRemaining().isEmpty()) {
        m_cleanAllButton = capsuleButton(
            UninstallResultTexts::cleanAllButton(m_report), accent(), Qt::white, 18, 10, 9, 13, m_content);
        // Permanent deletion goes through the confirmation first; in Trash mode the model starts
        // right away.
        connect(m_cleanAllButton, &QPushButton::clicked, this, [this] {
            if (m_report.permanentlyDeleted)
                askResidualDeletion();
            else
                m_model.cleanAllResiduals();
        });
        actions->addWidget(m_cleanAllButton);
    }
    m_doneButton = capsuleButton(QStringLiteral("完成"), accent(), Qt::white, 22, 10, 9, 13, m_content);
    // Clearing the report only tells the model that the user is finished. sync() ignores the empty
    // report, so the widgets, including the button being clicked, are not deleted by it.
    connect(m_doneButton, &QPushButton::clicked, this, [this] { m_model.setUninstallReport(std::nullopt); });
    actions->addWidget(m_doneButton);
    column->addLayout(actions);

    layout()->addWidget(m_content);
    // A child added to a parent that is already visible stays hidden until it is shown, which is
    // the case on each rebuild while the panel is open. updateGeometry() then tells the
    // surrounding layout that sizeHint() may have changed.
    m_content->show();
    updateGeometry();
}

// Built only when the report names refused paths. The tile carries the path of the running bundle
// itself, so what the user drags into the system's list is the application that needs the access.
QWidget *UninstallResultPanel::makeAccessBlock()
{
    QColor tint = orange();
    tint.setAlphaF(0.1f);
    auto *block = new TintedBox(tint, 12, m_content);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(textLabel(kAccessTitle, SystemFont::of(15, QFont::DemiBold), Qt::white, block));
    QLabel *text = textLabel(kAccessText, SystemFont::of(12), Qt::white, block);
    text->setWordWrap(true);
    column->addWidget(text);
    m_dragTile = new BundleDragTile(m_model.icon(ownBundlePath()), ownDisplayName(), ownBundlePath(), block);
    column->addWidget(m_dragTile);
    QLabel *hint = textLabel(kAccessHint, SystemFont::of(11), LauncherInk::white(0.55), block);
    hint->setWordWrap(true);
    column->addWidget(hint);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(18);
    m_openSettingsButton = linkButton(QStringLiteral("打开完全磁盘访问设置…"), block);
    m_revealApplicationButton = linkButton(QStringLiteral("在访达中显示此应用"), block);
    connect(
        m_openSettingsButton, &QPushButton::clicked, this, &UninstallResultPanel::openFullDiskAccessSettings);
    connect(m_revealApplicationButton, &QPushButton::clicked, this,
        &UninstallResultPanel::showApplicationInFileManager);
    buttons->addWidget(m_openSettingsButton);
    // Only where the desktop has settings for applications' access.
    m_openSettingsButton->setVisible(m_model.canOpenPermissionSettings());
    buttons->addWidget(m_revealApplicationButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return block;
}

// Rows come grouped by category, followed by the failure lines. The home directory is read once
// here and passed to each row for shortening its path.
QWidget *UninstallResultPanel::makeList()
{
    QScrollArea *scroll = listScrollArea(m_content);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(24, 0, 24, 18);
    column->setSpacing(15);
    const QString home = HomeDirectory::path();
    for (const UninstallChoice::CategoryGroup &group : UninstallChoice::grouped(m_report.remaining)) {
        QLabel *heading
            = textLabel(toString(group.category), SystemFont::of(14, QFont::DemiBold), Qt::white, list);
        heading->setContentsMargins(0, 5, 0, 0);
        m_headings.append(heading);
        column->addWidget(heading);
        for (const RemovalEntry &entry : group.entries)
            column->addWidget(makeEntryRow(entry, home, list));
    }
    if (!m_report.failures.isEmpty()) {
        QLabel *heading = textLabel(kFailuresHeading, SystemFont::of(14, QFont::DemiBold), Qt::white, list);
        heading->setContentsMargins(0, 7, 0, 0);
        m_headings.append(heading);
        column->addWidget(heading);
        QColor lineColour = red();
        lineColour.setAlphaF(0.85f);
        for (const QString &failure : std::as_const(m_report.failures)) {
            QLabel *line = textLabel(failure, monospaced(11), lineColour, list);
            line->setWordWrap(true);
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Selecting text needs mouse events to reach the label, so the attribute is cleared
            // explicitly, whatever the label was created with.
            line->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            m_failureLines.append(line);
            column->addWidget(line);
        }
    }
    // The list was created without a parent; the scroll area takes ownership here, and with it the
    // list is deleted on the next rebuild.
    scroll->setWidget(list);
    // The list is as tall as its rows at the panel's width, up to the greatest height.
    QLayout *rows = list->layout();
    // Measured after the last row is in, at the panel's full width because failure lines wrap.
    // Rows needing 300 give a scroll area 300 high; rows needing 900 are held at 430 and scroll.
    const int wanted = rows->hasHeightForWidth() ? rows->heightForWidth(kWidth) : rows->sizeHint().height();
    scroll->setFixedHeight(std::min(kListMaxHeight, wanted));
    return scroll;
}

// The entry's id is the key of the row's path label and buttons, so ids must differ within a
// report: a second insert under the same id would replace the first, and showActivity() would no
// longer reach that clean button.
QWidget *UninstallResultPanel::makeEntryRow(const RemovalEntry &entry, const QString &home, QWidget *parent)
{
    auto *row = new TintedBox(LauncherInk::white(0.035), 9, parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(entry.selectable
            ? new PaintedSymbol(UninstallSymbols::folder, 19, cyan(), QSize(27, 27), row)
            : new PaintedSymbol(UninstallSymbols::infoCircle, 19, orange(), QSize(27, 27), row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(
        new ElidedLabel(FileUrls::lastComponent(entry.id()), SystemFont::of(13, QFont::Medium), 1, row));
    auto *path = new ElidedLabel(
        UninstallChoice::homeAbbreviated(entry.url.toLocalFile(), home), monospaced(11), 0.66, row);
    m_entryPaths.insert(entry.id(), path);
    texts->addWidget(path);
    // A specific note takes precedence over the general request to check ownership; an entry with
    // both shows only the note.
    if (entry.note)
        texts->addWidget(textLabel(*entry.note, SystemFont::of(11), orange(), row));
    else if (entry.needsReview)
        texts->addWidget(textLabel(kNeedsReview, SystemFont::of(11), orange(), row));
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    layout->addWidget(textLabel(entry.sizeText(), SystemFont::of(11), LauncherInk::white(0.62), row));
    if (entry.selectable) {
        QPushButton *clean = capsuleButton(UninstallResultTexts::entryCleanButton(m_report),
            LauncherInk::white(0.06), Qt::white, 9, 6, 7, 11, row);
        clean->setFont(SystemFont::of(11, QFont::Medium));
        // The id is captured by value because `entry` is a reference into data that does not
        // outlive the building of the list. The reveal button below copies its path for the same
        // reason.
        connect(clean, &QPushButton::clicked, this, [this, id = entry.id()] { m_model.removeResidual(id); });
        m_cleanButtons.insert(entry.id(), clean);
        layout->addWidget(clean);
    }
    auto *reveal = new RoundSymbolButton(28, 11, 0.06, row);
    reveal->setToolTip(kRevealTooltip);
    connect(reveal, &QAbstractButton::clicked, this,
        [this, path = entry.url.toLocalFile()] { m_model.services().workspace->revealInFileManager(path); });
    m_revealButtons.insert(entry.id(), reveal);
    layout->addWidget(reveal);
    return row;
}

// Safe to call before the first report, when the pointers are still null and the hash is empty.
// The reveal buttons and the access block's links are left out on purpose, as they start no
// removal.
void UninstallResultPanel::showActivity()
{
    const bool busy = m_model.isUninstalling();
    if (m_spinner)
        m_spinner->setVisible(busy);
    for (QPushButton *button : std::as_const(m_cleanButtons))
        button->setEnabled(!busy);
    for (QPushButton *button : {m_purgeButton, m_cleanAllButton, m_doneButton}) {
        if (button)
            button->setEnabled(!busy);
    }
}

// The count in the message comes from the report on screen, and the clean-up itself is passed
// along as the action to run on confirmation.
void UninstallResultPanel::askResidualDeletion()
{
    m_alert.ask(QStringLiteral("一次性永久删除全部残留？"),
        UninstallResultTexts::residualDeletionMessage(m_report), QStringLiteral("全部永久删除"), window(),
        [this] { m_model.cleanAllResiduals(); });
}

void UninstallResultPanel::askTrashPurge()
{
    m_alert.ask(QStringLiteral("彻底删除本次移入废纸篓的项目？"),
        UninstallResultTexts::trashPurgeMessage(m_report), QStringLiteral("彻底删除"), window(),
        [this] { m_model.purgeCurrentUninstallTrash(); });
}

// The report stays for the next show.
void UninstallResultPanel::openFullDiskAccessSettings()
{
    m_model.openFullDiskAccessSettings();
}

void UninstallResultPanel::showApplicationInFileManager()
{
    // The launcher is hidden first, if a handler is set, so that it does not cover the file
    // manager window. The reveal buttons of the rows do not do this.
    if (m_model.onHide)
        m_model.onHide();
    m_model.services().workspace->revealInFileManager(ownBundlePath());
}
