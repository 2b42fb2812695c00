#pragma once

#include <QString>
#include <QStringList>

// The user's settings as stored in layout.json. There is deliberately no equality:
// nothing compares two preference values as a whole.
struct Preferences
{
    int columns = 6;
    int rows = 5;
    bool showNames = true;
    bool useWallpaper = true;
    bool returnToFirstPage = false;
    QStringList customDirectories;
    QString sortMode = QStringLiteral("manual"); // "manual", "name", "added"
    QString shortcut
        = QStringLiteral("commandShiftSpace"); // "commandShiftSpace", "controlOptionSpace", "f4", "none"
    QString hotCorner = QStringLiteral("none"); // "none", "topLeft", "topRight", "bottomLeft", "bottomRight"
    bool trackpadPinch = true;
    QString appIconStyle = QStringLiteral("corvel"); // "corvel", "default", "native15", "custom"
    QString pageTransition = QStringLiteral("standard"); // "standard", "fade", "flip", "depth", "magic"
    bool didApplySystemToolsFolder = false;
};
