#pragma once

#include <QImage>
#include <QUuid>

// An image waiting in the icon crop panel, with the appearance it is meant for.
struct IconCropRequest
{
    QUuid id = QUuid::createUuid(); // new for every request
    QImage image;
    bool dark = false; // the dark-appearance icon is being cropped
};
