/*
 * Builds the alert's widgets once and afterwards changes only the message and the request button
 * to follow the model. The constructor registers a sync step and runs the first pass itself. Each
 * pass takes a State snapshot, compares it with the one last shown and touches the widgets only
 * when they differ. The buttons work in the other direction: they call the model and leave the
 * widgets to a later pass. Clicks beside the alert end in this layer, and Escape goes through the
 * close button.
 */
#include "settings/PermissionCenterPanel.h"

#include "model/LauncherModel.h"
#include "settings/PermissionCenterMessage.h"
#include "settings/SettingsText.h"
#include "views/AlertBox.h"
#include "views/ModelSync.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kAlertPadding = 20;
constexpr int kTitleSize = 13;
constexpr int kMessageSize = 11;
constexpr int kButtonSpacing = 8;

} // namespace

PermissionCenterPanel::State PermissionCenterPanel::State::of(const LauncherModel &model)
{
    return {model.appDataAccessStatus(), !model.records().isEmpty()};
}

PermissionCenterPanel::PermissionCenterPanel(LauncherModel &model, ModelSync &sync, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    // The panel must accept focus itself, or the setFocus() in showEvent() would have no effect
    // and Escape would not arrive here.
    setFocusPolicy(Qt::StrongFocus);
    // It fills its layer, which has no dim, so that clicks beside the alert stop here.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *centre = new QVBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    m_alert = new AlertBox(kAlertRadius);
    m_alert->setFixedWidth(kAlertWidth);
    centre->addWidget(m_alert, 0, Qt::AlignCenter);

    auto *column = new QVBoxLayout(m_alert);
    column->setContentsMargins(kAlertPadding, kAlertPadding, kAlertPadding, kAlertPadding);
    column->setSpacing(12);
    column->addWidget(
        m_alert->label(PermissionCenterMessage::kTitle, SettingsText::font(kTitleSize, QFont::Bold)));
    // Empty until the sync() call at the end of the constructor fills it.
    m_message = m_alert->label(QString(), SettingsText::font(kMessageSize));
    column->addWidget(m_message);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    m_request = m_alert->button(QStringLiteral("请求 / 检查权限"), AlertBox::ButtonLook::Standard);
    m_fullDiskAccess = m_alert->button(QStringLiteral("完全磁盘访问设置…"), AlertBox::ButtonLook::Standard);
    m_close = m_alert->button(QStringLiteral("关闭"), AlertBox::ButtonLook::Standard);
    for (QPushButton *button : {m_request, m_fullDiskAccess, m_close})
        buttons->addWidget(button);
    column->addLayout(buttons);

    connect(m_request, &QPushButton::clicked, this, [this] {
        // The flag is lowered before the probe is requested, so the request runs with the centre
        // already marked as not shown.
        m_model.setShowPermissionCenter(false);
        m_model.requestAppDataAccess();
    });
    connect(m_fullDiskAccess, &QPushButton::clicked, this, [this] { m_model.openFullDiskAccessSettings(); });
    // A desktop without settings for applications' access gets no button that leads nowhere.
    m_fullDiskAccess->setVisible(m_model.canOpenPermissionSettings());
    connect(m_close, &QPushButton::clicked, this, [this] { m_model.closePermissionCenter(); });

    sync.addStep(this, [this] { this->sync(); });
    this->sync();
}

void PermissionCenterPanel::sync()
{
    const State state = State::of(m_model);
    // An empty m_shown equals no State, so the first pass always fills the widgets. Later, two
    // passes that both read Denied with records present end here the second time.
    if (m_shown == state)
        return;
    m_shown = state;
    m_message->setText(PermissionCenterMessage::text(state.status));
    m_request->setEnabled(PermissionCenterMessage::canRequest(state.status, state.hasRecords));
}

void PermissionCenterPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void PermissionCenterPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Clicking the button runs the same handler as the mouse does, so there is one way to
        // close. The return keeps Escape from travelling on to the parent widget.
        m_close->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Beside the alert nothing of the launcher may be clicked while it is up.
void PermissionCenterPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void PermissionCenterPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // The release is accepted like the press, so neither half of a click passes to the parent.
    event->accept();
}
