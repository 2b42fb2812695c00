#pragma once

#include <QString>

// Where Flatpak keeps the files of the applications it runs: one folder per application id in
// "<home>/.var/app", each the application's own.
namespace FlatpakApplication {

// The application id an identifier stands for: a desktop entry's id without its ".desktop"
// suffix (Flatpak exports an application's entry as "<id>.desktop"), any other identifier
// as it is.
QString id(const QString &identifier);

// "<home>/.var/app".
QString applicationsFolder(const QString &home);

} // namespace FlatpakApplication
