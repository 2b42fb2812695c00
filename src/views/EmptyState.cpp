/*
 * Paints a grid symbol, a title and a description as one vertically centred block. setTexts()
 * stores the texts and schedules a repaint. paintEvent() measures both fonts afresh and moves a
 * running top edge down the block, so no layout is kept between paints.
 */
#include "views/EmptyState.h"

#include "views/LauncherInk.h"
#include "views/SymbolGlyph.h"
#include "views/SystemFont.h"

#include <QPainter>

namespace {

constexpr qreal kSymbolSide = 44;
constexpr qreal kSymbolSpacing = 14;
constexpr qreal kTextSpacing = 6;
constexpr int kTitlePoints = 17;
constexpr int kDescriptionPoints = 13;

} // namespace

EmptyState::EmptyState(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EmptyState::setTexts(const QString &title, const QString &description)
{
    // Setting the same pair again costs no repaint.
    if (m_title == title && m_description == description)
        return;
    m_title = title;
    m_description = description;
    update();
}

void EmptyState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont titleFont = SystemFont::of(kTitlePoints, QFont::Bold);
    const QFont descriptionFont = SystemFont::of(kDescriptionPoints);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal descriptionHeight = QFontMetricsF(descriptionFont).height();
    // With a title line of 20 and a description line of 16 the block is 44 + 14 + 20 + 6 + 16 =
    // 100 high, so in a widget 500 high it starts at 200. In a widget lower than the block the
    // start is negative and both ends are cut equally.
    const qreal blockHeight = kSymbolSide + kSymbolSpacing + titleHeight + kTextSpacing + descriptionHeight;
    qreal top = (height() - blockHeight) / 2;

    SymbolGlyph::squareGrid3x3(
        painter, QRectF((width() - kSymbolSide) / 2, top, kSymbolSide, kSymbolSide), LauncherInk::white());
    top += kSymbolSide + kSymbolSpacing;
    // drawText never reads markup or mnemonics: the texts show as they are.
    painter.setPen(LauncherInk::white());
    painter.setFont(titleFont);
    painter.drawText(QRectF(0, top, width(), titleHeight), Qt::AlignCenter, m_title);
    top += titleHeight + kTextSpacing;
    painter.setPen(LauncherInk::white(0.6));
    painter.setFont(descriptionFont);
    painter.drawText(QRectF(0, top, width(), descriptionHeight), Qt::AlignCenter, m_description);
}
