#pragma once

#include "model/AppIconStyle.h"
#include "model/HotCorner.h"
#include "model/PageTransitionStyle.h"
#include "model/Shortcut.h"
#include "model/SortMode.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The user's settings as stored in layout.json. Equality compares every field, so that a
// view can tell whether anything it shows changed.
struct Preferences
{
    int columns = 6;
    int rows = 5;
    bool showNames = true;
    bool useWallpaper = true;
    bool returnToFirstPage = false;
    QStringList customDirectories;
    SortMode sortMode = SortMode::Manual;
    Shortcut shortcut = Shortcut::CommandShiftSpace;
    HotCorner hotCorner = HotCorner::None;
    bool trackpadPinch = true;
    AppIconStyle appIconStyle = AppIconStyle::Corvel;
    PageTransitionStyle pageTransition = PageTransitionStyle::Standard;
    bool didApplySystemToolsFolder = false;

    // Stored texts that name no known value, by preference key ("sortMode", ...). Only the
    // layout document reads and writes them: it writes such a text back for as long as its
    // field holds the value the text was read as, so that a layout.json from elsewhere keeps
    // its words until the user changes that setting.
    QMap<QString, QString> unrecognizedTexts;

    friend bool operator==(const Preferences &, const Preferences &) = default;
};
