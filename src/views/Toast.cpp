/*
 * Shows the model's toast text on a glass capsule placed within a larger widget. sync() copies the
 * text from the model into the label, and relayout() then fits the capsule, label and mask to it;
 * a resize runs relayout() too. A tap only clears the toast in the model, and the label follows at
 * the next sync().
 */
#include "views/Toast.h"

#include "model/LauncherModel.h"
#include "views/ClickRegion.h"
#include "views/GlassMaterial.h"
#include "views/LauncherInk.h"
#include "views/LauncherMetrics.h"
#include "views/NativeGlassSurface.h"
#include "views/SystemFont.h"

#include <QEvent>
#include <QLabel>

#include <cmath>

Toast::Toast(LauncherModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_capsule(new NativeGlassSurface({}, false, this))
    // Outside text: never markup, never a mnemonic.
    , m_label(LauncherInk::plainLabel(m_capsule, SystemFont::of(13)))
{
    connect(m_capsule, &NativeGlassSurface::tapped, this, [this] { m_model.setToast(std::nullopt); });
    followScheme();
    sync();
}

QColor Toast::textColour(const QPalette &palette)
{
    // The capsule takes the light material under a light palette: white text there would be
    // white on near-white.
    return GlassMaterial::isDark(palette) ? LauncherInk::white() : QColor(28, 28, 30);
}

void Toast::followScheme()
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, textColour(m_capsule->palette()));
    m_label->setPalette(palette);
}

void Toast::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        followScheme();
    QWidget::changeEvent(event);
}

void Toast::sync()
{
    const QString text = m_model.toast().value_or(QString());
    // A null string equals an empty one, so without the second test a label whose text is still
    // null would skip its layout and mask when there is no toast.
    if (m_label->text() == text && !m_label->text().isNull())
        return;
    m_label->setText(text);
    relayout();
}

void Toast::resizeEvent(QResizeEvent *event)
{
    relayout();
    QWidget::resizeEvent(event);
}

void Toast::relayout()
{
    const QSize text = m_label->sizeHint();
    // toAlignedRect() rounds outwards, so the capsule is never smaller than the computed frame.
    const QRect frame = LauncherMetrics::toastFrame(QSizeF(size()), QSizeF(text)).toAlignedRect();
    m_capsule->setGeometry(frame);
    m_label->setGeometry(QRect(QPoint(qRound(LauncherMetrics::kToastPadding.width()),
                                   qRound(LauncherMetrics::kToastPadding.height())),
        text));
    // Only the capsule takes clicks.
    setMask(ClickRegion::capsule(QRectF(frame)));
}
