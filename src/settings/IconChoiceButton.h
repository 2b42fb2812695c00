#pragma once

#include "model/AppIconStyle.h"

#include <QAbstractButton>
#include <QImage>

// One choice of the application icon: a rounded tile with the style's thumbnail (or, for
// the custom style without a picture, a dashed outline), its title and, when chosen, a
// check mark, on a faint background that turns to the accent colour when chosen. Only the
// rounded tile takes clicks.
class IconChoiceButton : public QAbstractButton
{
    Q_OBJECT

public:
    // A choice titled `title` for the style `style`, announced as "应用图标：" and the title.
    IconChoiceButton(const QString &title, AppIconStyle style, QWidget *parent = nullptr);

    AppIconStyle style() const { return m_style; }

    // The thumbnail; null shows the dashed outline for the custom style and nothing for
    // the others.
    void setThumbnail(const QImage &thumbnail);
    const QImage &thumbnail() const { return m_thumbnail; }

    // Whether this choice is the marked one.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // Whether the thumbnail's place shows something (a picture or the dashed outline).
    bool showsThumbnailPlace() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint &position) const override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    AppIconStyle m_style;
    QImage m_thumbnail;
    QImage m_scaledThumbnail; // the thumbnail at the size it is drawn, made on demand
    qreal m_scaledRatio = 0; // the device pixel ratio m_scaledThumbnail was made for
    bool m_selected = false;
};
