#pragma once

#include <QWidget>

// An invisible widget that, placed anywhere inside the content of a scroll area, makes the
// nearest enclosing scroll area draw no background of its own, so that a list scrolling
// inside a glass panel shows the glass. It takes no clicks, and it clears the backgrounds
// again whenever it is shown or moved, because a scroll area that is rebuilt or moved to
// another window fills them anew.
class SettingsScrollTransparency : public QWidget
{
    Q_OBJECT

public:
    // An empty widget inside `parent`, which should lie in the scroll area's content.
    explicit SettingsScrollTransparency(QWidget *parent = nullptr);

    // Walks up from the parent: every scroll viewport met stops filling its background;
    // the first scroll area met stops filling its own, its viewport's and its content
    // widget's, and ends the walk. Without a scroll area above, only viewports change.
    void clearScrollBackground();

protected:
    bool event(QEvent *event) override;
};
