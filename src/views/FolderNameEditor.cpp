#include "views/FolderNameEditor.h"

#include "views/SystemFont.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kFontSize = 26;

// Focus changes that leave the field the focus widget of its window: the window was
// deactivated or a popup opened over it. Editing goes on when the window comes back.
bool keepsEditing(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

bool isSubmitKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

FolderNameEditor::FolderNameEditor(Callbacks callbacks, QWidget *parent)
    : QLineEdit(parent)
    , m_callbacks(std::move(callbacks))
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setFont(SystemFont::of(kFontSize, QFont::Medium));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Text, Qt::white);
        colours.setColor(group, QPalette::Base, Qt::transparent);
    }
    setPalette(colours);
    setAutoFillBackground(false);
    connect(this, &QLineEdit::textEdited, this, [this] { reportText(); });
}

FolderNameEditor::~FolderNameEditor()
{
    stopWatchingClicks();
}

void FolderNameEditor::apply(const QString &text, bool focused)
{
    if (!m_editing && this->text() != text)
        setText(text);
    if (focused && !m_editing)
        QTimer::singleShot(0, this, &FolderNameEditor::requestFocus);
}

void FolderNameEditor::requestFocus()
{
    // Checked again now: the field may have left its window or begun editing meanwhile.
    if (m_editing || !window()->windowHandle() || !isVisible())
        return;
    setFocus(Qt::OtherFocusReason);
    if (window()->focusWidget() == this)
        selectAll();
}

bool FolderNameEditor::event(QEvent *event)
{
    // Return and Escape belong to the field while it edits, whatever shortcuts the window has.
    if (event->type() == QEvent::ShortcutOverride && m_editing) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || isSubmitKey(key)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void FolderNameEditor::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_editing)
        beginEditing();
}

void FolderNameEditor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_editing && !keepsEditing(event->reason()))
        endEditing();
}

void FolderNameEditor::beginEditing()
{
    m_editing = true;
    stopWatchingClicks();
    qApp->installEventFilter(this);
    m_watchingClicks = true;
    selectAll();
    if (m_callbacks.focusChanged)
        m_callbacks.focusChanged(true);

    // The click that gave the field its focus places the caret after this; the whole text
    // is selected again once it has, unless the user already typed.
    const QPointer<FolderNameEditor> self(this);
    const QString text = this->text();
    const int start = selectionStart();
    const int length = selectionLength();
    QTimer::singleShot(0, this, [self, text, start, length] {
        if (!self || !self->m_editing || self->text() != text)
            return;
        if (start >= 0)
            self->setSelection(start, length);
        if (self->m_callbacks.focusChanged)
            self->m_callbacks.focusChanged(true);
    });
}

void FolderNameEditor::endEditing()
{
    m_editing = false;
    stopWatchingClicks();
    reportText();
    if (m_callbacks.focusChanged)
        m_callbacks.focusChanged(false);
}

void FolderNameEditor::stopWatchingClicks()
{
    if (!m_watchingClicks)
        return;
    qApp->removeEventFilter(this);
    m_watchingClicks = false;
}

void FolderNameEditor::reportText()
{
    if (m_callbacks.textChanged)
        m_callbacks.textChanged(text());
}

void FolderNameEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (m_callbacks.cancel)
            m_callbacks.cancel();
        return;
    }
    if (isSubmitKey(event->key())) {
        event->accept();
        reportText();
        if (m_callbacks.submit)
            m_callbacks.submit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool FolderNameEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Each click is seen once, where the window system delivers it to the field's window,
    // before the window hands it to the widget under the pointer. It always goes on.
    if (event->type() != QEvent::MouseButtonPress || !m_watchingClicks)
        return false;
    const auto *click = static_cast<QMouseEvent *>(event);
    if (click->button() != Qt::LeftButton || watched != window()->windowHandle())
        return false;
    const QPointF local = mapFrom(window(), click->position());
    if (!QRectF(rect()).contains(local)) {
        reportText();
        if (m_callbacks.submit)
            m_callbacks.submit();
    }
    return false;
}
