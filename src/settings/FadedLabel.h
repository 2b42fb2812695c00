#pragma once

#include <QLabel>

// A plain-text label in the text colour of its surroundings at a reduced opacity: the
// secondary texts and captions of the icon panels. The colour is taken again whenever the
// label moves into another widget or a palette change reaches it, so it follows the glass
// it ends up on.
class FadedLabel : public QLabel
{
    Q_OBJECT

public:
    FadedLabel(const QString &text, const QFont &font, float opacity, QWidget *parent = nullptr);

    float opacity() const { return m_opacity; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void takeColour();

    float m_opacity;
    bool m_settingPalette = false;
};
