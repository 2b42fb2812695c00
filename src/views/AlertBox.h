#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The box of the launcher's system alerts (the rename alert, the permission centre and the
// confirmations of steps that cannot be undone), drawn inside the launcher window. Like the desktop's own
// dialogs an alert follows the application's colour scheme: it inherits the application's palette and draws
// its plate, texts and buttons light or dark with it. The plate is opaque, so that nothing of the page
// beneath (captions, icons) shows through the alert's text, and a hairline sets it off from a
// page of the same lightness. Every click inside the box stops at it.
class AlertBox : public QWidget
{
    Q_OBJECT

public:
    // How a button of an alert looks: an ordinary one, the prominent default action, or an
    // action that destroys something.
    enum class ButtonLook { Standard, Prominent, Destructive };

    // A box with corners of `radius` points.
    explicit AlertBox(qreal radius, QWidget *parent = nullptr);

    // Whether the box is drawn in the dark scheme (its palette's).
    bool isDark() const;

    // The plate and its hairline in the light or the dark scheme.
    static QColor fill(bool dark);
    static QColor outline(bool dark);
    // The fill of a destructive button in the light or the dark scheme.
    static QColor destructive(bool dark);

    // A label inside the box showing `text` as it is (never markup), centred and wrapped,
    // in the palette's text colour.
    QLabel *label(const QString &text, const QFont &font);
    // A button inside the box titled `text` (a "&" shows as it is), drawn in `look` for the
    // box's scheme and drawn anew when the scheme changes.
    QPushButton *button(const QString &text, ButtonLook look);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void styleButton(QPushButton *button, ButtonLook look) const;

    qreal m_radius;
    QList<std::pair<QPointer<QPushButton>, ButtonLook>> m_buttons;
};
