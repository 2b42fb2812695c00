#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class LauncherModel;
class QAbstractButton;
class QLineEdit;

// The search capsule at the top of the launcher: a magnifying glass, the field that edits the
// model's search text, and one trailing button that clears the text while there is any and
// otherwise opens the settings, on the dark search glass. Return in the field activates the
// selection. Dark whatever the system's appearance; its own empty parts swallow clicks
// without acting.
class SearchBar : public QWidget
{
    Q_OBJECT

public:
    // The prompt of the empty field, also its accessible name.
    static QString prompt();
    // The settings button's accessible name and help text.
    static QString settingsLabel();
    static QString settingsHelp();

    // A bar editing `model`'s search text; the model must outlive it. Call sync() after
    // the model's search text changed.
    explicit SearchBar(LauncherModel &model, QWidget *parent = nullptr);

    // The search field: the shell focuses it and replays keystrokes into it.
    QLineEdit *field() const { return m_field; }
    // The trailing button (clear or settings).
    QAbstractButton *trailingButton() const;
    // Whether the trailing button is the clear button (there is a search text).
    bool showsClearButton() const;

    // Shows the model's search text in the field (unless it already does) and picks the
    // trailing button for it.
    void sync();

    // 240 × 38 points.
    QSize sizeHint() const override;

    // The empty field's prompt is drawn by the bar, in this colour, in this rectangle of the
    // bar: beside the field's caret rather than under it.
    static QColor promptColour();
    QRectF promptRect() const;

Q_SIGNALS:
    // The field gained (true) or lost (false) the keyboard focus.
    void fieldFocusChanged(bool focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    class TrailingButton;

    LauncherModel &m_model;
    QLineEdit *m_field;
    TrailingButton *m_button;
};
