#pragma once

#include "model/PageTransitionStyle.h"

#include <QAbstractButton>

class QLabel;
class TransitionExampleView;

// The card of one page-transition style in the appearance tab: the style's animated preview
// above its title and one-line description, on a rounded background that is tinted, outlined
// and checked with the accent colour while the style is the chosen one (checked). The whole
// card is one button: its preview and texts take no clicks of their own.
class TransitionCard : public QAbstractButton
{
    Q_OBJECT

public:
    // A card of `style` whose preview plays on the program's frame clock.
    explicit TransitionCard(PageTransitionStyle style, QWidget *parent = nullptr);
    // A card whose preview is `preview` (the card takes it over).
    TransitionCard(PageTransitionStyle style, TransitionExampleView *preview, QWidget *parent = nullptr);

    PageTransitionStyle style() const { return m_style; }
    TransitionExampleView *preview() const { return m_preview; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }

    // Chosen or not; a chosen card is announced as selected.
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // A click only reports itself: the owner decides what is chosen.
    void nextCheckState() override { }
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitDetail();

    PageTransitionStyle m_style;
    TransitionExampleView *m_preview;
    QLabel *m_title;
    QLabel *m_detail;
    QLabel *m_checkmark; // over the texts, in the bottom-trailing corner, while chosen
};
