#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Whether this build is a development preview, as recorded in the bundle's own
// information property list ("VantorPreview", "VantorProject"). The answers about
// the main bundle come from MainBundle::infoDictionary() and so are fixed for the process.
namespace DevelopmentPreview {

// "VantorPreview" holds the Boolean true. A missing key, false, or any other type
// (a text "true" included) is not a preview.
bool enabled();
bool enabled(const QVariantMap &infoDictionary);

// The project folder of a preview build: the text in "VantorProject"; none when the
// key is missing or not a text.
std::optional<QString> project();
std::optional<QString> project(const QVariantMap &infoDictionary);

} // namespace DevelopmentPreview
