#include "session/WindowBackingStore.h"

#include "platform/PageSupply.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QSize>

namespace WindowBackingStore {

void prepare(QBackingStore &store, QSize size)
{
    const QString platform = QGuiApplication::platformName();
    if (size.isEmpty() || (platform != u"xcb" && platform != u"offscreen"))
        return;
    // The paint that follows finds the store at the window's size and keeps it.
    store.resize(size);
    QPaintDevice *device = store.paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto *picture = static_cast<const QImage *>(device);
    if (picture->isNull())
        return;
    // X11's store is memory shared with the server; the writes of the paint are the first.
    PageSupply::supplySoon(const_cast<uchar *>(picture->constBits()), std::size_t(picture->sizeInBytes()));
}

} // namespace WindowBackingStore
