/*
 * Paints a one-line badge whose place is worked out anew from the widget's height and the dock
 * insets at each painting, so a resize needs no bookkeeping. setContent() stores the texts and
 * insets, rowRect() measures the row, and paintEvent() walks through it with the same font and
 * spacings.
 */
#include "views/PreviewBadge.h"

#include "views/LauncherMetrics.h"
#include "views/SystemFont.h"

#include <QPainter>

namespace {

constexpr qreal kDotSide = 5;
constexpr qreal kSpacing = 6;
constexpr int kPoints = 10;

// Measuring and painting both take the font from here; with different fonts the row's rectangle
// would not match its text.
QFont badgeFont()
{
    return SystemFont::of(kPoints, QFont::Medium);
}

} // namespace

QString PreviewBadge::identity(const PreviewBuild &build)
{
    return QStringLiteral("实时预览 · 构建 ") + build.build + QStringLiteral(" · ") + build.stamp;
}

PreviewBadge::PreviewBadge(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PreviewBadge::setContent(const PreviewBuild &build, const QString &status, const QMarginsF &dockInsets)
{
    const QString identityText = identity(build);
    // Unchanged content returns before update(), so repeated calls cost no repainting.
    if (identityText == m_identity && status == m_status && dockInsets == m_dockInsets)
        return;
    m_identity = identityText;
    m_status = status;
    m_dockInsets = dockInsets;
    update();
}

QRectF PreviewBadge::rowRect() const
{
    const QFontMetricsF metrics(badgeFont());
    // An identity 150 wide gives 5 + 6 + 150 = 161; a status 60 wide adds its own gap, for 227. An
    // empty status adds neither.
    qreal width = kDotSide + kSpacing + metrics.horizontalAdvance(m_identity);
    if (!m_status.isEmpty())
        width += kSpacing + metrics.horizontalAdvance(m_status);
    const qreal height = metrics.height();
    // The local height hides the widget's, hence this->height().
    return QRectF(LauncherMetrics::previewBadgeLeading(m_dockInsets),
        this->height() - LauncherMetrics::previewBadgeBottom(m_dockInsets) - height, width, height);
}

void PreviewBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row = rowRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(52, 199, 89));
    painter.drawEllipse(QRectF(row.left(), row.center().y() - kDotSide / 2, kDotSide, kDotSide));

    // drawText never reads markup or mnemonics: the status shows as it is.
    const QFontMetricsF metrics(badgeFont());
    painter.setFont(badgeFont());
    painter.setPen(Qt::white);
    painter.setOpacity(0.8);
    qreal x = row.left() + kDotSide + kSpacing;
    // The extra 1 only widens the rectangle beyond the measured text; the status's start is
    // computed without it.
    painter.drawText(QRectF(x, row.top(), metrics.horizontalAdvance(m_identity) + 1, row.height()),
        Qt::AlignLeft | Qt::AlignVCenter, m_identity);
    if (m_status.isEmpty())
        return;
    x += metrics.horizontalAdvance(m_identity) + kSpacing;
    // The status keeps its own opacity instead of the row's.
    painter.setOpacity(0.55);
    painter.drawText(QRectF(x, row.top(), metrics.horizontalAdvance(m_status) + 1, row.height()),
        Qt::AlignLeft | Qt::AlignVCenter, m_status);
}
