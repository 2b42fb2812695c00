/*
 * Builds a settings page as one vertical stack of headings, captions and buttons. Each button
 * hands its click straight to the launcher model, where the work is done. Two static helpers turn
 * the bundle's info dictionary into the version and location texts; the constructor reads that
 * dictionary once, so both labels keep the text they were built with.
 */
#include "settings/DataTab.h"

#include "model/DockIconSelection.h"
#include "model/LauncherModel.h"
#include "model/StateStore.h"
#include "platform/HomeDirectory.h"
#include "platform/MainBundle.h"
#include "settings/IconPanelStyle.h"
#include "settings/SettingsPanelMetrics.h"
#include "settings/SettingsText.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace SettingsPanelMetrics;

QString DataTab::versionTitle(const QVariantMap &infoDictionary)
{
    // A missing key gives an invalid QVariant, whose type is not QString either, so the one type
    // test below covers absent and mistyped values alike.
    const QVariant version = infoDictionary.value(QStringLiteral("CFBundleShortVersionString"));
    return QStringLiteral("Tilvane · Corvel版 ")
        + (version.typeId() == QMetaType::QString ? version.toString() : QStringLiteral("1.2"));
}

QString DataTab::dataLocation(const QVariantMap &infoDictionary, const QString &home, const QString &dataHome)
{
    QString path
        = DockIconSelection::dataDirectory(infoDictionary, dataHome) + u'/' + StateStore::kLayoutFileName;
    // An empty home is skipped as well, because replacing an empty text would insert "~" around
    // every character. With the home "/home/me", "/home/me/data/layout.json" becomes
    // "~/data/layout.json".
    if (!home.isEmpty() && home != QStringLiteral("/"))
        path.replace(home, QStringLiteral("~"));
    return QStringLiteral("数据位置：") + path;
}

DataTab::DataTab(LauncherModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(kListSpacing));
    // Adds a button on a row of its own; the left alignment keeps it at its own width instead of
    // letting the column stretch it. Export and import share a row, so they are made without this
    // helper.
    const auto button = [stack](const QString &title) {
        auto *button = IconPanelStyle::button(title, IconPanelStyle::ButtonLook::Standard);
        stack->addWidget(button, 0, Qt::AlignLeft);
        return button;
    };

    stack->addWidget(SettingsText::heading(QStringLiteral("布局备份")));
    stack->addWidget(
        SettingsText::caption(QStringLiteral("导出或导入应用排序、文件夹、别名、隐藏列表和设置。")));
    auto *backup = new QHBoxLayout;
    backup->setContentsMargins(0, 0, 0, 0);
    m_export = IconPanelStyle::button(QStringLiteral("导出布局…"), IconPanelStyle::ButtonLook::Standard);
    m_import = IconPanelStyle::button(QStringLiteral("导入布局…"), IconPanelStyle::ButtonLook::Standard);
    connect(m_export, &QPushButton::clicked, this, [this] { m_model.exportLayout(); });
    connect(m_import, &QPushButton::clicked, this, [this] { m_model.importLayout(); });
    backup->addWidget(m_export);
    backup->addWidget(m_import);
    // The stretch takes the spare width, which keeps both buttons together at the left.
    backup->addStretch(1);
    stack->addLayout(backup);
    stack->addWidget(SettingsText::gap(kSectionGap));

    stack->addWidget(SettingsText::heading(QStringLiteral("整理")));
    m_organize = button(QStringLiteral("按名称重排全部应用"));
    // The tab asks for no confirmation before this call; the caption below is what tells the user
    // that folders are dissolved.
    connect(m_organize, &QPushButton::clicked, this, [this] { m_model.organizeByName(); });
    stack->addWidget(SettingsText::caption(QStringLiteral("此操作会解散文件夹；可以先导出布局备份。")));
    stack->addWidget(SettingsText::gap(kSectionGap));

    const QVariantMap info = MainBundle::infoDictionary();
    m_version = SettingsText::heading(versionTitle(info));
    stack->addWidget(m_version);
    stack->addWidget(SettingsText::caption(QStringLiteral("所有布局与偏好只保存在本机。")));
    m_location = SettingsText::label(dataLocation(info, HomeDirectory::path(), HomeDirectory::dataHome()),
        SettingsText::monospacedCaption(), SettingsText::kCaptionOpacity);
    m_location->setWordWrap(true);
    m_location->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(m_location);
    stack->addWidget(SettingsText::gap(kSectionGap));

    stack->addWidget(SettingsText::heading(QStringLiteral("权限")));
    m_permissions = button(QStringLiteral("打开权限管理…"));
    connect(m_permissions, &QPushButton::clicked, this, [this] { m_model.openPermissionCenter(); });
    stack->addWidget(
        SettingsText::caption(QStringLiteral("查看应用数据访问状态，并按需打开 macOS 权限设置。")));
}
