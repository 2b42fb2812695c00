#pragma once

#include <QLineEdit>

#include <functional>

// The one-line field in which the title of an open folder is edited in place. It knows
// nothing of folders: its owner hands it the text and whether it should hold the keyboard
// focus (apply()), and hears back through the callbacks. When it takes the focus it selects
// the whole text; Return submits and Escape cancels; a left click anywhere else in its
// window submits before that click reaches its target; every start and end of editing is
// reported.
class FolderNameEditor : public QLineEdit
{
    Q_OBJECT

public:
    // What the owner is told. Any callback may be empty.
    struct Callbacks
    {
        // The edited text, after every change the user makes and before every report
        // below that carries the text to the owner (Return, an outside click, the end of
        // editing).
        std::function<void(const QString &text)> textChanged;
        // The user confirmed the text: Return (or Enter), or a click outside the field.
        std::function<void()> submit;
        // The user pressed Escape; the text stays as typed and the owner decides.
        std::function<void()> cancel;
        // Editing began (true) or ended (false). A start is reported twice: at once and
        // again on the next turn of the event loop while the text is unchanged.
        std::function<void(bool focused)> focusChanged;
    };

    // A borderless white field, centred text in the 26-point medium system font.
    explicit FolderNameEditor(Callbacks callbacks = {}, QWidget *parent = nullptr);
    ~FolderNameEditor() override;

    // Replaces the callbacks with the owner's current ones.
    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }

    // The owner's state. While the field is not being edited it shows `text`; while the user
    // edits, the owner's text never overwrites the field. With `focused` the field asks for
    // the keyboard focus on the next turn of the event loop (when it is in a window and not
    // already editing); without it nothing happens: the field never gives the focus up by
    // itself.
    void apply(const QString &text, bool focused);

    // Between the start of editing (the field took the focus) and its end (the focus went
    // to another widget of the window). A window that merely becomes inactive ends nothing.
    bool isEditing() const { return m_editing; }
    // Whether the watch for clicks outside the field is installed (only while editing).
    bool isWatchingClicks() const { return m_watchingClicks; }

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestFocus();
    void beginEditing();
    void endEditing();
    void stopWatchingClicks();
    void reportText();

    Callbacks m_callbacks;
    bool m_editing = false;
    bool m_watchingClicks = false;
};
