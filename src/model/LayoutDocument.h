#pragma once

#include "model/SavedState.h"
#include "platform/LocalizedError.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// Why a layout document could not be read.
class LayoutDocumentError : public LocalizedError
{
public:
    explicit LayoutDocumentError(QString detail);

    // What was wrong, for example: “preferences.columns”不是整数
    const QString &detail() const { return m_detail; }
    // localizedDescription(): 布局文件格式不正确：<detail>

private:
    QString m_detail;
};

// The layout.json document (also the format of layout backups).
//
// Writing: pretty-printed, members sorted by key at every level (the maps included),
// "/" written as "\/", every key present except "itemPages" when there is no page map.
//
// Reading is strict: a missing or null top-level "items", "hidden", "aliases" or
// "preferences", a missing or null item key, or a value of the wrong JSON type anywhere
// makes the whole document unreadable; a missing or null preference key takes its
// default; a missing or null "itemPages" means no page map; unknown keys are dropped.
// Integer fields accept any JSON number with a whole value inside the range of int
// (so 6.0 reads as 6); 6.5 or a value beyond int makes the document unreadable.
namespace LayoutDocument {

QByteArray encode(const SavedState &state);

// The text the document stores for the preference named `key` ("sortMode", "shortcut",
// "hotCorner", "appIconStyle", "pageTransition"): the value's own name, or the unrecognised
// text it was read from for as long as the field still means that text. Empty for other keys.
QString storedPreferenceText(const Preferences &preferences, const QString &key);

// Throws LayoutDocumentError on the first fault; never returns a partial state.
SavedState decodeOrThrow(const QByteArray &data);
std::optional<SavedState> decode(const QByteArray &data);

} // namespace LayoutDocument
