/*
 * Builds and refreshes the settings page that lists the extra application folders and the hidden
 * applications. Clicks only call the model; the rows change when sync() next reads the model,
 * compares a State snapshot with the one last shown and rebuilds the list that differs. The
 * constructor lays out the fixed parts, registers sync() as a step with ModelSync and runs it
 * once, so the page is filled from the start. Rows are thrown away and made anew, not edited, and
 * their handlers therefore hold copies of the path or id they act on.
 */
#include "settings/ApplicationsTab.h"

#include "model/LauncherModel.h"
#include "settings/IconPanelStyle.h"
#include "settings/SettingsPanelMetrics.h"
#include "settings/SettingsSymbols.h"
#include "settings/SettingsText.h"
#include "views/ModelSync.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace SettingsPanelMetrics;

namespace {

// A one-line label that cuts its text in the middle when it is too wide: a folder's path,
// whose start and end both matter.
class MiddleElidedLabel : public QLabel
{
public:
    MiddleElidedLabel(const QString &text, const QFont &font)
        : m_fullText(text)
    {
        // A path may contain characters that look like markup; plain text keeps QLabel from
        // reading it as rich text.
        setTextFormat(Qt::PlainText);
        setFont(font);
        setToolTip(text);
        // With the horizontal policy Ignored and a minimum of 1, a long path can't force the row
        // wider. The width comes from the layout alone, so the setText() in resizeEvent() can't
        // feed back into it.
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }

    const QString &fullText() const { return m_fullText; }

    QSize sizeHint() const override
    {
        // Measured on the full text, not on the shown one, which may already be cut: a hint taken
        // from that would shrink with each elision.
        return QSize(fontMetrics().horizontalAdvance(m_fullText), QLabel::sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from m_fullText each time, so that characters dropped at a narrow width come back
        // when the label grows.
        setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, width()));
    }

private:
    QString m_fullText;
};

// Code-point order: unlike QString's operator<, which compares UTF-16 units, it puts the
// characters beyond U+FFFF after U+E000…U+FFFF.
bool codePointLess(const QString &a, const QString &b)
{
    // Example: U+1F600 starts with the UTF-16 unit 0xD83D and would sort before U+FF21; compared
    // as whole code points, 0x1F600 comes after 0xFF21.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

// An empty horizontal strip without margins. Callers cast layout() to QHBoxLayout without a check,
// so the layout installed here must stay of that type.
QWidget *row(QWidget *parent = nullptr)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

QList<ApplicationsTab::HiddenRow> ApplicationsTab::hiddenRows(const LauncherModel &model)
{
    QList<HiddenRow> rows;
    rows.reserve(model.hidden().size());
    for (const QString &id : model.hidden())
        rows.append({id, model.displayName(id)});
    // The id decides between equal names because std::sort is not stable and sync() compares the
    // lists element by element: without it, two applications of the same name could swap places
    // and cause a needless rebuild.
    std::sort(rows.begin(), rows.end(), [](const HiddenRow &a, const HiddenRow &b) {
        if (a.name != b.name)
            return codePointLess(a.name, b.name);
        return codePointLess(a.id, b.id);
    });
    return rows;
}

QString ApplicationsTab::hiddenTitle(qsizetype count)
{
    return QStringLiteral("已隐藏应用（%1）").arg(count);
}

// Folders keep the order they have in the preferences; only the hidden applications are sorted.
// sync() relies on the snapshot being a value of its own that it can keep after the model has
// changed.
ApplicationsTab::State ApplicationsTab::State::of(const LauncherModel &model)
{
    return {model.preferences().customDirectories, hiddenRows(model)};
}

ApplicationsTab::ApplicationsTab(LauncherModel &model, ModelSync &sync, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(kListSpacing));

    QWidget *sources = row();
    sources->layout()->addWidget(SettingsText::heading(QStringLiteral("应用来源")));
    // addStretch() belongs to the box layout, not to QLayout, hence the cast; the stretch pushes
    // the button to the right edge.
    static_cast<QHBoxLayout *>(sources->layout())->addStretch(1);
    m_addFolder = IconPanelStyle::button(QStringLiteral("添加文件夹…"), IconPanelStyle::ButtonLook::Standard);
    connect(m_addFolder, &QPushButton::clicked, this, [this] { m_model.addDirectory(); });
    sources->layout()->addWidget(m_addFolder);
    stack->addWidget(sources);
    stack->addWidget(SettingsText::caption(
        QStringLiteral("自动扫描 /Applications、~/Applications 和系统应用；每 20 秒检查新增应用。")));

    // The folder rows are elements of the tab's stack: the list has the stack's spacing and,
    // while empty, takes no room at all.
    m_folderList = new QWidget;
    m_folders = new QVBoxLayout(m_folderList);
    m_folders->setContentsMargins(0, 0, 0, 0);
    m_folders->setSpacing(int(kListSpacing));
    stack->addWidget(m_folderList);
    stack->addWidget(SettingsText::gap(kSectionGap));

    QWidget *hiddenHeader = row();
    // The zero is a placeholder: the sync() at the end of the constructor sets the real count.
    m_hiddenTitle = SettingsText::heading(hiddenTitle(0));
    hiddenHeader->layout()->addWidget(m_hiddenTitle);
    static_cast<QHBoxLayout *>(hiddenHeader->layout())->addStretch(1);
    m_refresh = IconPanelStyle::button(QStringLiteral("立即刷新"), IconPanelStyle::ButtonLook::Standard);
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_model.scanApps(); });
    hiddenHeader->layout()->addWidget(m_refresh);
    stack->addWidget(hiddenHeader);

    m_noneHidden = SettingsText::label(
        QStringLiteral("没有隐藏的应用"), SettingsText::body(), SettingsText::kCaptionOpacity);
    stack->addWidget(m_noneHidden);
    m_hiddenList = new QWidget;
    m_hidden = new QVBoxLayout(m_hiddenList);
    m_hidden->setContentsMargins(0, 0, 0, 0);
    m_hidden->setSpacing(int(kListSpacing));
    stack->addWidget(m_hiddenList);

    // The constructor's parameter hides the member function of the same name, so the calls need
    // this->. The direct call comes last because it uses the layouts and labels created above.
    sync.addStep(this, [this] { this->sync(); });
    this->sync();
}

QList<QWidget *> ApplicationsTab::folderRows() const
{
    // Goes through the layout rather than the child widgets: clear() takes old rows off the layout
    // at once, but they live on as children until their deferred deletion.
    QList<QWidget *> rows;
    for (int i = 0; i < m_folders->count(); ++i)
        rows.append(m_folders->itemAt(i)->widget());
    return rows;
}

QList<QWidget *> ApplicationsTab::hiddenRowWidgets() const
{
    QList<QWidget *> rows;
    for (int i = 0; i < m_hidden->count(); ++i)
        rows.append(m_hidden->itemAt(i)->widget());
    return rows;
}

QWidget *ApplicationsTab::folderRow(const QString &path)
{
    QWidget *widget = row();
    auto *layout = static_cast<QHBoxLayout *>(widget->layout());
    const QFont font = SettingsText::font(kFolderRowTextSize);
    auto *symbol = new QLabel;
    symbol->setPixmap(SettingsSymbols::pixmap(
        SettingsSymbols::folder, kFolderRowTextSize + 2, SettingsText::primary(), devicePixelRatioF()));
    layout->addWidget(symbol);
    // The stretch of 1 gives the label the width left over by the symbol and the button, which is
    // what its elision then works with.
    layout->addWidget(new MiddleElidedLabel(path, font), 1);
    auto *remove = new QToolButton;
    remove->setAutoRaise(true);
    remove->setAccessibleName(QStringLiteral("移除") + path);
    remove->setIcon(QIcon(SettingsSymbols::pixmap(
        SettingsSymbols::minusCircle, kFolderRowTextSize + 4, SettingsText::primary(), devicePixelRatioF())));
    remove->setIconSize(QSize(kFolderRowTextSize + 4, kFolderRowTextSize + 4));
    // The path is captured by value, since the row outlives the string that was passed in by
    // reference.
    connect(remove, &QToolButton::clicked, this, [this, path] { removeFolder(path); });
    layout->addWidget(remove);
    return widget;
}

QWidget *ApplicationsTab::hiddenRow(const HiddenRow &hidden)
{
    QWidget *widget = row();
    auto *layout = static_cast<QHBoxLayout *>(widget->layout());
    auto *icon = new QLabel;
    const qreal ratio = devicePixelRatioF();
    // Scales to device pixels, rounded up so that the picture is never short of the side: a side
    // of 22 at a ratio of 1.25 would give 27.5, hence 28.
    const int pixels = int(std::ceil(kHiddenIconSide * ratio));
    QPixmap picture = QPixmap::fromImage(
        m_model.icon(hidden.id).scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Tells Qt that the pixels are already device pixels; without it the icon would be drawn too
    // large on a scaled display and cut by the fixed size below.
    picture.setDevicePixelRatio(ratio);
    icon->setPixmap(picture);
    // A picture that isn't square comes out narrower or lower than the side. The fixed, centred
    // box keeps the names of all rows starting at the same place.
    icon->setFixedSize(int(kHiddenIconSide), int(kHiddenIconSide));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addWidget(SettingsText::label(hidden.name, SettingsText::body()));
    layout->addStretch(1);
    auto *show = IconPanelStyle::button(QStringLiteral("显示"), IconPanelStyle::ButtonLook::Standard);
    show->setAccessibleName(QStringLiteral("显示") + hidden.name);
    // Copies the id, because `hidden` refers to an element of a list that a later sync() replaces.
    connect(show, &QPushButton::clicked, this, [this, id = hidden.id] { m_model.unhide(id); });
    layout->addWidget(show);
    return widget;
}

void ApplicationsTab::removeFolder(const QString &path)
{
    // removeAll() drops each equal entry, so a folder listed twice goes with one click. The scan
    // comes last so that it starts with the folder already gone from the preferences. The row
    // itself is left for sync() to remove.
    m_model.mutatePreferences(
        [&path](Preferences &preferences) { preferences.customDirectories.removeAll(path); });
    m_model.updatePreferences();
    m_model.scanApps();
}

// Empties a list layout. It may hold widgets only: a spacer or nested layout has no widget(), and
// the calls below would go through a null pointer.
void ApplicationsTab::clear(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Later, not now: a row may be the one whose button is being clicked.
        item->widget()->hide();
        item->widget()->deleteLater();
        // takeAt() hands over the layout item, which is only the wrapper; the row widget is
        // deleted separately.
        delete item;
    }
}

void ApplicationsTab::sync()
{
    // An empty m_shown equals no state, so the first pass goes on even when both lists are empty
    // and sets the title and the visibilities.
    State state = State::of(m_model);
    if (m_shown == state)
        return;
    // Each list is compared on its own: showing one hidden application again leaves the folder
    // rows untouched.
    if (!m_shown || m_shown->folders != state.folders) {
        clear(m_folders);
        for (const QString &path : std::as_const(state.folders))
            m_folders->addWidget(folderRow(path));
        m_folderList->setVisible(!state.folders.isEmpty());
    }
    if (!m_shown || m_shown->hidden != state.hidden) {
        clear(m_hidden);
        for (const HiddenRow &hidden : std::as_const(state.hidden))
            m_hidden->addWidget(hiddenRow(hidden));
        m_hiddenTitle->setText(hiddenTitle(state.hidden.size()));
        m_noneHidden->setVisible(state.hidden.isEmpty());
        m_hiddenList->setVisible(!state.hidden.isEmpty());
    }
    // Stored last, because the comparisons above need the previous snapshot.
    m_shown = std::move(state);
}
