/*
 * Builds a modal alert around one text field and reports its outcome through the model alone.
 * Showing it fills, centres and focuses the field; the save button and Return then store the text
 * and withdraw the rename request, while the cancel button and Escape only withdraw it. The panel
 * never closes itself: taking it down is left to whatever follows the model's rename target. Input
 * that its child widgets do not take is swallowed here.
 */
#include "views/RenamePanel.h"

#include "model/LauncherModel.h"
#include "views/AlertBox.h"
#include "views/SystemFont.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr qreal kBoxRadius = 14;
constexpr int kPadding = 20;

const QString kTitle = QStringLiteral("重命名文件夹");
const QString kMessage = QStringLiteral("输入新的文件夹名称。");
const QString kFieldLabel = QStringLiteral("文件夹名称");
const QString kCancel = QStringLiteral("取消");
const QString kSave = QStringLiteral("保存");

} // namespace

RenamePanel::RenamePanel(LauncherModel &model, QString id, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_id(std::move(id))
{
    auto *box = new AlertBox(kBoxRadius, this);
    m_box = box;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding - 4);
    layout->setSpacing(8);
    layout->addWidget(box->label(kTitle, SystemFont::of(15, QFont::DemiBold)));
    layout->addWidget(box->label(kMessage, SystemFont::of(12)));
    layout->addSpacing(4);

    m_field = new QLineEdit(box);
    m_field->setFont(SystemFont::of(13));
    m_field->setPlaceholderText(kFieldLabel);
    m_field->setAccessibleName(kFieldLabel);
    m_field->setMinimumHeight(26);
    layout->addWidget(m_field);
    layout->addSpacing(8);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_cancelButton = box->button(kCancel, AlertBox::ButtonLook::Standard);
    m_saveButton = box->button(kSave, AlertBox::ButtonLook::Prominent);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, &RenamePanel::cancel);
    connect(m_saveButton, &QPushButton::clicked, this, &RenamePanel::save);
    connect(m_field, &QLineEdit::returnPressed, this, &RenamePanel::save);

    // The alert takes the whole window, so that it is modal for it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The width is fixed before adjustSize(), so only the height follows the content.
    box->setFixedWidth(kBoxWidth);
    box->adjustSize();
    // Focus given to the panel as a whole goes to the field.
    setFocusProxy(m_field);
}

QString RenamePanel::name() const
{
    return m_field->text();
}

void RenamePanel::save()
{
    // Renames before the request is withdrawn, as the request is what keeps this alert up. The
    // item is named by the panel's own id, not by the model's current target.
    m_model.rename(m_id, m_field->text());
    m_model.setRenameTarget(std::nullopt);
}

void RenamePanel::cancel()
{
    m_model.setRenameTarget(std::nullopt);
}

QRect RenamePanel::boxGeometry() const
{
    return m_box->geometry();
}

void RenamePanel::fillField()
{
    // A folder's title is taken from its layout item. Anything else, including an id no longer
    // among the items, falls through to the display name.
    for (const LayoutItem &item : m_model.items()) {
        if (item.id == m_id && item.isFolder()) {
            m_field->setText(item.title);
            return;
        }
    }
    m_field->setText(m_model.displayName(m_id));
}

void RenamePanel::placeBox()
{
    // The size is settled first because the position depends on it: a box of 280 × 180 in a window
    // of 1000 × 700 goes to (360, 260).
    m_box->adjustSize();
    const QSize size = m_box->size();
    m_box->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void RenamePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Filled at each show, so text left over from an earlier showing is replaced by the current
    // name.
    fillField();
    placeBox();
    m_field->setFocus(Qt::OtherFocusReason);
    // Selecting comes after filling, so that the whole name is selected and the first key typed
    // replaces it.
    m_field->selectAll();
}

void RenamePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBox();
}

void RenamePanel::keyPressEvent(QKeyEvent *event)
{
    // Escape arrives here from the focused field, since a line edit passes on keys it does not
    // handle.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        event->accept();
        return;
    }
    // Nothing typed while the alert is up reaches the launcher behind it.
    event->accept();
}

// The alert is modal for the window: clicks beside its box stop here.
void RenamePanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void RenamePanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void RenamePanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// A plain widget ignores wheel events, which Qt then hands to the parent; accepting them stops
// that.
void RenamePanel::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

// Accepted for the same reason: an ignored context menu request would travel on to the parent.
void RenamePanel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}
