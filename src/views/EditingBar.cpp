/*
 * Places two capsule buttons at the ends of a bar and passes their clicks to the model: one opens
 * the page overview, the other ends editing. sync() copies the model's state into the bar; the
 * constructor connects to no signal of the model, so sync() has to be called again after that
 * state changes. relayout() positions the buttons and rebuilds the mask that lets clicks between
 * them through.
 */
#include "views/EditingBar.h"

#include "model/LauncherModel.h"
#include "views/ClickRegion.h"
#include "views/GlassMaterial.h"
#include "views/GlassMetrics.h"
#include "views/LauncherInk.h"
#include "views/LauncherMetrics.h"
#include "views/SystemFont.h"

#include <QAbstractButton>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kTitlePoints = 14;
constexpr qreal kMinimumWidth = 56;
constexpr QSizeF kPadding {22, 9};

} // namespace

// A title on a capsule of dark glass; only the capsule takes clicks.
class EditingBar::CapsuleButton : public QAbstractButton
{
public:
    CapsuleButton(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setFont(SystemFont::of(kTitlePoints, QFont::DemiBold));
        setFocusPolicy(Qt::NoFocus);
        // relayout() only moves the buttons, so the size has to be settled here, after the text
        // and font it is measured from.
        resize(sizeHint());
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // The minimum holds for the title without its padding: a title 28 wide counts as 56 and
        // makes a button of 56 + 2 * 22 = 100.
        const qreal width = std::max(metrics.horizontalAdvance(text()), kMinimumWidth) + 2 * kPadding.width();
        return QSize(int(std::ceil(width)), int(std::ceil(metrics.height() + 2 * kPadding.height())));
    }

protected:
    bool hitButton(const QPoint &position) const override
    {
        // Keeps the corners of the rectangle outside the capsule from pressing the button.
        return GlassMetrics::capsule(QRectF(rect())).contains(QPointF(position));
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        GlassMaterial::paint(
            painter, GlassMetrics::capsule(QRectF(rect())), GlassMaterial::Kind::Regular, true);
        painter.setPen(LauncherInk::white(isEnabled() ? 1 : 0.45));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QString EditingBar::organizePagesTitle()
{
    return QStringLiteral("整理页面");
}

QString EditingBar::doneTitle()
{
    return QStringLiteral("完成");
}

EditingBar::EditingBar(LauncherModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_organize(new CapsuleButton(organizePagesTitle(), this))
    , m_done(new CapsuleButton(doneTitle(), this))
{
    connect(m_organize, &QAbstractButton::clicked, this, [this] { m_model.openPageOverview(); });
    connect(m_done, &QAbstractButton::clicked, this, [this] { m_model.setIsEditing(false); });
    // sync() returns early when the offer has not changed, so the button's visibility has to agree
    // with m_organizeOffered before the first call.
    m_organize->setVisible(m_organizeOffered);
    sync();
}

QAbstractButton *EditingBar::organizePagesButton() const
{
    return m_organize;
}

QAbstractButton *EditingBar::doneButton() const
{
    return m_done;
}

void EditingBar::sync()
{
    const bool offered = m_model.canManagePages();
    // Done before the early return, since a drag can start or end while the offer stays the same.
    // The button is disabled during a drag.
    m_organize->setEnabled(!m_model.draggingID().has_value());
    if (m_organizeOffered == offered)
        return;
    m_organizeOffered = offered;
    m_organize->setVisible(offered);
    relayout();
}

void EditingBar::resizeEvent(QResizeEvent *event)
{
    relayout();
    QWidget::resizeEvent(event);
}

void EditingBar::relayout()
{
    const qreal top = LauncherMetrics::topRowPadding(height());
    const qreal inset = LauncherMetrics::kEditingBarSideInset;
    m_organize->move(qRound(inset), qRound(top));
    m_done->move(qRound(width() - inset - m_done->width()), qRound(top));
    // Read from the geometries, so both moves come first. The mask leaves out the organize button
    // while it is not offered, and clicks in its place pass through.
    QRegion clickable = ClickRegion::capsule(QRectF(m_done->geometry()));
    if (m_organizeOffered)
        clickable += ClickRegion::capsule(QRectF(m_organize->geometry()));
    setMask(clickable);
}
