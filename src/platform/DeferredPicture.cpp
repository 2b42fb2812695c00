/*
 * Pictures here share a state that holds either a finished image or a function still to be called.
 * image() calls that function at most once, while scaledToFit() tries to avoid the call by
 * shrinking a copy that offerCopy() stored earlier. Offer copies before asking for sizes, since a
 * copy no longer matters once the picture is drawn.
 */
#include "platform/DeferredPicture.h"

#include "platform/PictureFingerprint.h"

#include <algorithm>
#include <utility>

namespace {

int largerSide(const QImage &image)
{
    return std::max(image.width(), image.height());
}

QImage fitted(const QImage &image, int side)
{
    if (image.isNull() || largerSide(image) <= side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

DeferredPicture::DeferredPicture()
    : m_state(std::make_shared<State>())
{
    // Counts as drawn because there is no function to call, so image() returns the null image at
    // once.
    m_state->drawn = true;
}

DeferredPicture::DeferredPicture(const QImage &image)
    : DeferredPicture()
{
    if (image.isNull())
        return;
    m_state->name = QStringLiteral("pixels ") + QString::fromLatin1(PictureFingerprint::of(image).toHex());
    m_state->image = image;
}

DeferredPicture::DeferredPicture(QString name, std::function<QImage()> draw)
    : m_state(std::make_shared<State>())
{
    m_state->name = std::move(name);
    m_state->draw = std::move(draw);
}

const QImage &DeferredPicture::image() const
{
    if (!m_state->drawn) {
        m_state->drawn = true;
        // The exchange empties the stored function, so whatever it captured is released after
        // drawing.
        m_state->image = std::exchange(m_state->draw, nullptr)();
    }
    return m_state->image;
}

QImage DeferredPicture::scaledToFit(int side) const
{
    // A copy 256 wide serves side 64, but side 512 needs the picture itself.
    if (!m_state->drawn && !m_state->copy.isNull() && largerSide(m_state->copy) >= side)
        return fitted(m_state->copy, side);
    return fitted(image(), side);
}

void DeferredPicture::offerCopy(const QImage &copy) const
{
    if (copy.isNull() || isNull())
        return;
    // The largest copy serves every size up to its own. Kept premultiplied, as pictures are
    // drawn and scaled.
    if (m_state->copy.isNull() || largerSide(copy) > largerSide(m_state->copy))
        m_state->copy
            = copy.hasAlphaChannel() ? copy.convertToFormat(QImage::Format_ARGB32_Premultiplied) : copy;
}
