/*
 * Lays out the uninstall panel and keeps it in step with the model. The constructor builds the
 * fixed parts once and registers sync() as a step. That pass rebuilds the file list when the scan
 * flag, the entries or the presence of a plan changed, then lets showState() set the controls from
 * the model. Input runs the other way: a handler writes the selection or the mode to the model and
 * calls showState() at once. The checkboxes are connected through clicked, which setChecked() does
 * not emit, so refreshing them never writes back to the model.
 */
#include "views/UninstallPanel.h"

#include "model/LauncherModel.h"
#include "platform/HomeDirectory.h"
#include "platform/LaunchWorkspace.h"
#include "uninstall/ByteCountText.h"
#include "uninstall/FileUrls.h"
#include "uninstall/UninstallPlan.h"
#include "views/DestructiveAlert.h"
#include "views/LauncherInk.h"
#include "views/ModelSync.h"
#include "views/SystemFont.h"
#include "views/UninstallChoice.h"
#include "views/UninstallControls.h"
#include "views/UninstallSymbols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

using namespace UninstallControls;

const QString kScanning = QStringLiteral("正在查找关联文件…");
const QString kNote = QStringLiteral("完整清理会查找用户资料库、App Group "
                                     "中归属明确的项目及系统级关联路径。共享容器整体不会移除；"
                                     "名称明确匹配的用户文件会预选，其余请核对后勾选。");
const QString kNeedsReview = QStringLiteral("关联路径需确认");
const QString kPermanentTooltip = QStringLiteral("所选项目不经过废纸篓，无法恢复");
const QString kAlertTitle = QStringLiteral("永久删除所选项目？");
const QString kAlertMessage
    = QStringLiteral("所选应用和关联文件将直接删除，无法从废纸篓恢复。请先检查勾选的路径。");
const QString kPermanentAction = QStringLiteral("永久删除");
const QString kTrashAction = QStringLiteral("移到废纸篓");

constexpr qreal kRadius = 22;

QLabel *colouredLabel(const QString &text, int size, const QColor &colour, QWidget *parent)
{
    QLabel *label = LauncherInk::plainLabel(parent, SystemFont::of(size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setText(text);
    return label;
}

} // namespace

// --- Binding --------------------------------------------------------------------------------

UninstallPanel::Binding::Binding(LauncherModel &model, QSet<QString> ids)
    : m_model(model)
    , m_ids(std::move(ids))
{ }

// The selection is read from the model at every call; only the ids are fixed when the binding is
// made.
bool UninstallPanel::Binding::value() const
{
    return UninstallChoice::isChosen(m_model.selectedRemovalIDs(), m_ids);
}

void UninstallPanel::Binding::setValue(bool chosen) const
{
    // Replaces the model's whole selection with a new set. With a and b chosen and a binding over
    // b and c, ticking writes a, b and c, and unticking writes a alone. A binding over no ids
    // writes the selection back unchanged.
    m_model.setSelectedRemovalIDs(UninstallChoice::choosing(m_model.selectedRemovalIDs(), m_ids, chosen));
}

// --- The panel ----------------------------------------------------------------------------

UninstallPanel::UninstallPanel(LauncherModel &model, ModelSync &sync, QString id, QWidget *parent)
    : NativeGlassPanel(kRadius, NativeGlassPanelStyle::clear, parent)
    , m_model(model)
    , m_id(std::move(id))
{
    setFixedWidth(kWidth);
    // The panel itself must be able to hold the focus for keyPressEvent() to see Escape, since its
    // buttons and checkboxes refuse it.
    setFocusPolicy(Qt::StrongFocus);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // 1. Header.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(25, 25, 25, 25);
    header->setSpacing(15);
    header->addWidget(iconLabel(model.icon(m_id), 48, this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    QLabel *name = LauncherInk::plainLabel(this, SystemFont::of(20, QFont::DemiBold));
    name->setText(model.displayName(m_id));
    titles->addWidget(name);
    m_subtitle = LauncherInk::plainLabel(this, SystemFont::of(13), 0.62);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    stack->addLayout(header);
    // 2. Gap.
    stack->addSpacing(8);

    // 3. Scanning, or the presets and the list.
    m_scanBox = new QWidget(this);
    auto *scanLayout = new QHBoxLayout(m_scanBox);
    scanLayout->setContentsMargins(50, 50, 50, 50);
    m_scanSpinner = new ActivitySpinner(24, m_scanBox);
    scanLayout->addWidget(m_scanSpinner, 0, Qt::AlignCenter);
    stack->addWidget(m_scanBox);

    // Takes the place of m_scanBox when no scan is running; showState() keeps exactly one of the
    // two visible.
    m_choiceBox = new QWidget(this);
    auto *choice = new QVBoxLayout(m_choiceBox);
    choice->setContentsMargins(0, 0, 0, 0);
    choice->setSpacing(0);
    auto *presets = new QHBoxLayout;
    presets->setContentsMargins(24, 15, 24, 0);
    presets->setSpacing(8);
    // The numbers after the colours are the horizontal inset, the vertical inset, the corner
    // radius and the font size.
    m_fullPreset = capsuleButton(
        QStringLiteral("完整清理"), LauncherInk::white(0.08), Qt::white, 12, 7, 8, 13, m_choiceBox);
    m_applicationOnlyPreset = capsuleButton(
        QStringLiteral("仅移除应用"), LauncherInk::white(0.08), Qt::white, 12, 7, 8, 13, m_choiceBox);
    presets->addWidget(m_fullPreset);
    presets->addWidget(m_applicationOnlyPreset);
    presets->addStretch(1);
    choice->addLayout(presets);
    m_scroll = listScrollArea(m_choiceBox);
    choice->addWidget(m_scroll);
    stack->addWidget(m_choiceBox);

    // 4. The error line.
    m_errorLabel = colouredLabel(QString(), 12, red(), this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setContentsMargins(24, 8, 24, 8);
    stack->addWidget(m_errorLabel);

    // 5. The note, 6. a gap.
    QLabel *note = LauncherInk::plainLabel(this, SystemFont::of(12), 0.68);
    note->setText(kNote);
    note->setWordWrap(true);
    note->setContentsMargins(24, 12, 24, 12);
    stack->addWidget(note);
    stack->addSpacing(4);

    // 7. Footer.
    m_footer = new QWidget(this);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(24, 24, 24, 24);
    footer->setSpacing(8);
    m_allBox = checkBox(QStringLiteral("全部"), 13, QFont::Normal, m_footer);
    m_permanentBox = checkBox(kPermanentAction, 13, QFont::Normal, m_footer);
    m_permanentBox->setToolTip(kPermanentTooltip);
    footer->addWidget(m_allBox);
    footer->addWidget(m_permanentBox);
    footer->addStretch(1);
    m_footerSpinner = new ActivitySpinner(16, m_footer);
    footer->addWidget(m_footerSpinner);
    m_cancelButton
        = capsuleButton(QStringLiteral("取消"), LauncherInk::white(0.08), Qt::white, 18, 9, 9, 13, m_footer);
    m_cancelButton->setMinimumWidth(80);
    m_removeButton = capsuleButton(kTrashAction, accent(), Qt::white, 18, 9, 9, 13, m_footer);
    footer->addWidget(m_cancelButton);
    footer->addWidget(m_removeButton);
    stack->addWidget(m_footer);

    connect(m_fullPreset, &QPushButton::clicked, this, [this] {
        // Chooses every selectable entry, whether or not it is marked as needing review.
        m_model.setSelectedRemovalIDs(selectableIDs());
        showState();
    });
    connect(m_applicationOnlyPreset, &QPushButton::clicked, this, [this] {
        // This set replaces the choice instead of adding to it, so related files ticked before are
        // dropped.
        QSet<QString> applications;
        for (const RemovalEntry &entry : entries()) {
            if (entry.category == RemovalEntry::Category::Application)
                applications.insert(entry.id());
        }
        m_model.setSelectedRemovalIDs(applications);
        showState();
    });
    connect(m_allBox, &QCheckBox::clicked, this, [this](bool checked) {
        // The binding is made at click time because the plan, and with it the selectable ids, can
        // change after construction.
        binding(selectableIDs()).setValue(checked);
        showState();
    });
    connect(m_permanentBox, &QCheckBox::clicked, this, [this](bool checked) {
        m_model.setPermanentlyDelete(checked);
        showState();
    });
    // Only clears the pending id in the model; the panel does not hide or delete itself here.
    connect(
        m_cancelButton, &QPushButton::clicked, this, [this] { m_model.setPendingUninstallID(std::nullopt); });
    connect(m_removeButton, &QPushButton::clicked, this, &UninstallPanel::remove);

    // The parameter hides the member function of the same name, hence the explicit this.
    sync.addStep(this, [this] { this->sync(); });
    // The first pass runs right away, so the panel is filled before the next pass of the model's
    // sync.
    this->sync();
}

QList<RemovalEntry> UninstallPanel::entries() const
{
    return m_model.removalPlan() ? m_model.removalPlan()->entries : QList<RemovalEntry>();
}

QSet<QString> UninstallPanel::selectableIDs() const
{
    return UninstallChoice::selectableIDs(entries());
}

UninstallPanel::Binding UninstallPanel::binding(const QSet<QString> &ids) const
{
    // The panel's own constness does not reach the model behind the reference, so a const method
    // can hand out a binding that writes.
    return Binding(m_model, ids);
}

QSize UninstallPanel::sizeHint() const
{
    // The width is fixed; the height follows the content at that width (wrapped texts).
    QLayout *stack = layout();
    return QSize(
        kWidth, stack->hasHeightForWidth() ? stack->heightForWidth(kWidth) : stack->sizeHint().height());
}

void UninstallPanel::sync()
{
    const Seen seen {m_model.scanningRemoval(), entries(), m_model.removalPlan().has_value()};
    // An unset m_seen differs from any value, so the first pass builds the list. The selection is
    // deliberately not compared: ticking a box must not replace the list, which would delete the
    // very checkbox whose click is being handled. The plan flag tells a missing plan from one
    // without entries.
    if (seen != m_seen) {
        m_seen = seen;
        rebuildList();
    }
    // Runs even when the list stayed, because the selection, the deletion mode, the running
    // removal and the error are not part of Seen.
    showState();
}

void UninstallPanel::rebuildList()
{
    // These maps point at widgets of the old list, which setWidget() deletes further down; they
    // are emptied and filled again together with the new list.
    m_categoryBoxes.clear();
    m_entryBoxes.clear();
    m_revealButtons.clear();
    // Has no parent until setWidget() hands it to the scroll area, which then owns it and its
    // rows.
    m_list = new QWidget;
    auto *column = new QVBoxLayout(m_list);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(0);
    const QString home = HomeDirectory::path();
    const QSet<QString> selectable = selectableIDs();
    for (const UninstallChoice::CategoryGroup &group : UninstallChoice::grouped(entries())) {
        QSet<QString> groupIDs;
        for (const RemovalEntry &entry : group.entries) {
            if (selectable.contains(entry.id()))
                groupIDs.insert(entry.id());
        }
        QCheckBox *categoryBox = checkBox(toString(group.category), 14, QFont::Medium, m_list);
        column->addSpacing(10);
        column->addWidget(categoryBox);
        column->addSpacing(10);
        // The ids are captured by value and stay right until the entries change, which brings a
        // rebuild with new handlers. In a group without selectable entries the set is empty: a
        // click changes nothing in the model, and showState() takes the tick off again.
        connect(categoryBox, &QCheckBox::clicked, this, [this, groupIDs](bool checked) {
            binding(groupIDs).setValue(checked);
            showState();
        });
        m_categoryBoxes.insert(group.category, categoryBox);

        for (const RemovalEntry &entry : group.entries) {
            const QString name = FileUrls::lastComponent(entry.id());
            auto *row = new QWidget(m_list);
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(20, 9, 0, 9);
            layout->setSpacing(12);

            QCheckBox *box = checkBox(QString(), 13, QFont::Normal, row);
            // The box carries no text of its own, so the accessible name tells a screen reader
            // which item it belongs to.
            box->setAccessibleName(QStringLiteral("选择 ") + name);
            box->setEnabled(entry.selectable);
            // An entry that may not be chosen gets an empty set, so its handler could not alter
            // the selection even if it ran.
            const QSet<QString> ownID = entry.selectable ? QSet<QString> {entry.id()} : QSet<QString>();
            connect(box, &QCheckBox::clicked, this, [this, ownID](bool checked) {
                binding(ownID).setValue(checked);
                showState();
            });
            layout->addWidget(box);
            m_entryBoxes.insert(entry.id(), box);

            if (entry.category == RemovalEntry::Category::Application) {
                QLabel *icon = iconLabel(m_model.icon(m_id), 28, row);
                layout->addWidget(icon);
            } else {
                // Every entry outside the application category without this extension gets the
                // folder symbol, other kinds of file included.
                const bool plist = FileUrls::pathExtension(entry.id()) == u"plist";
                layout->addWidget(
                    new PaintedSymbol(plist ? UninstallSymbols::doc : UninstallSymbols::folderFill, 23,
                        cyan(), QSize(28, 28), row));
            }

            auto *texts = new QVBoxLayout;
            texts->setSpacing(3);
            texts->addWidget(new ElidedLabel(name, SystemFont::of(14), 1, row));
            // The entry's own note wins over the general review text, so a row shows at most one
            // orange line.
            if (entry.note)
                texts->addWidget(colouredLabel(*entry.note, 11, orange(), row));
            else if (entry.needsReview)
                texts->addWidget(colouredLabel(kNeedsReview, 11, orange(), row));
            // With the home folder /home/me, the path /home/me/.cache/x reads ~/.cache/x. The
            // reveal button's tooltip keeps the full path.
            texts->addWidget(new ElidedLabel(UninstallChoice::homeAbbreviated(entry.url.toLocalFile(), home),
                SystemFont::of(12), 0.66, row));
            layout->addLayout(texts, 1);
            layout->addSpacing(6);

            QLabel *size = LauncherInk::plainLabel(row, SystemFont::of(12), 0.66);
            size->setText(entry.sizeText());
            layout->addWidget(size);

            auto *reveal = new RoundSymbolButton(24, 11, 0.05, row);
            reveal->setToolTip(entry.url.toLocalFile());
            reveal->setAccessibleName(QStringLiteral("在访达中显示 ") + name);
            // The path is copied into the handler because the entry belongs to a temporary list
            // that is gone once this method returns.
            connect(reveal, &QAbstractButton::clicked, this, [this, path = entry.url.toLocalFile()] {
                m_model.services().workspace->revealInFileManager(path);
            });
            layout->addWidget(reveal);
            m_revealButtons.insert(entry.id(), reveal);

            column->addWidget(row);
            column->addSpacing(5);
        }
    }
    // Takes up surplus height, so that the rows keep their own height and stay at the top.
    column->addStretch(1);
    m_scroll->setWidget(m_list);
    // The area fits a short list and scrolls a long one: a content height of 200 gives 200, and
    // 900 gives 340.
    m_scroll->setFixedHeight(std::min(kListMaxHeight, m_list->sizeHint().height()));
}

void UninstallPanel::showState()
{
    const bool scanning = m_model.scanningRemoval();
    const bool uninstalling = m_model.isUninstalling();
    const QSet<QString> &selection = m_model.selectedRemovalIDs();

    // While scanning, the subtitle shows the progress text in place of the size, as the choice is
    // not settled yet.
    m_subtitle->setText(
        scanning ? kScanning : fileStyleByteCount(UninstallChoice::chosenBytes(entries(), selection)));
    m_scanBox->setVisible(scanning);
    m_choiceBox->setVisible(!scanning);
    m_scroll->setEnabled(!uninstalling);

    const QSet<QString> selectable = selectableIDs();
    // The ids are gathered anew from the current plan. A category without selectable entries
    // yields an empty set, so its box reads unticked.
    for (auto it = m_categoryBoxes.cbegin(); it != m_categoryBoxes.cend(); ++it) {
        QSet<QString> ids;
        for (const RemovalEntry &entry : entries()) {
            if (entry.category == it.key() && selectable.contains(entry.id()))
                ids.insert(entry.id());
        }
        it.value()->setChecked(binding(ids).value());
    }
    // Being in the selection is not enough: an id whose entry is not selectable still shows an
    // unticked box.
    for (auto it = m_entryBoxes.cbegin(); it != m_entryBoxes.cend(); ++it)
        it.value()->setChecked(selectable.contains(it.key()) && selection.contains(it.key()));

    // With three of four selectable entries chosen this box is unticked, so the next click on it
    // ticks it and adds the fourth.
    m_allBox->setChecked(binding(selectable).value());
    m_permanentBox->setChecked(m_model.permanentlyDelete());
    // Disabling the footer disables the buttons in it too; keyPressEvent() relies on this when it
    // asks whether the cancel button is enabled.
    m_footer->setEnabled(!uninstalling);
    m_footerSpinner->setVisible(uninstalling);
    m_removeButton->setText(m_model.permanentlyDelete() ? kPermanentAction : kTrashAction);
    // Set after the footer, with its own conditions: even without a running removal, the button
    // needs a finished scan and at least one chosen id.
    m_removeButton->setEnabled(!uninstalling && !scanning && !selection.isEmpty());

    const std::optional<QString> &error = m_model.uninstallError();
    m_errorLabel->setText(error.value_or(QString()));
    // A hidden label takes no room in the layout, so the panel grows only while there is an error
    // to show.
    m_errorLabel->setVisible(error.has_value());
}

void UninstallPanel::remove()
{
    // The mode comes from the model, the same source that showState() uses for the button's
    // caption, so the caption and the action agree.
    if (m_model.permanentlyDelete())
        askPermanentDeletion();
    else
        m_model.confirmUninstall();
}

void UninstallPanel::askPermanentDeletion()
{
    // The removal is handed over as a callback and not started here. Passing window() attaches the
    // alert to the top-level window instead of this panel.
    m_alert.ask(
        kAlertTitle, kAlertMessage, kPermanentAction, window(), [this] { m_model.confirmUninstall(); });
}

void UninstallPanel::keyPressEvent(QKeyEvent *event)
{
    // "取消" answers Escape, but not while a removal runs.
    if (event->key() == Qt::Key_Escape && m_cancelButton->isEnabled()) {
        // Going through the button gives Escape and a mouse click the same handler.
        m_cancelButton->click();
        event->accept();
        return;
    }
    NativeGlassPanel::keyPressEvent(event);
}
