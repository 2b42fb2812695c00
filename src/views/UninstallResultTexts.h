#pragma once

#include "uninstall/RemovalReport.h"

#include <QString>

// The texts of the uninstall result panel, chosen by the report.
namespace UninstallResultTexts {

// The header's title: the application's name and " · 卸载扫描结果".
QString title(const RemovalReport &report);
// The header's summary line: the first of refused paths, entries left to clean, other
// notes, permanent deletion and the move to the Trash that applies.
QString summary(const RemovalReport &report);
// The clean-all button: "已开启，继续清理（N 项）" while paths are refused, else
// "一键清理全部（N 项）"; N the actionable entries.
QString cleanAllButton(const RemovalReport &report);
// The clean button of an entry row, after the report's deletion mode.
QString entryCleanButton(const RemovalReport &report);
// The messages of the two confirmations, with their counts.
QString residualDeletionMessage(const RemovalReport &report);
QString trashPurgeMessage(const RemovalReport &report);

} // namespace UninstallResultTexts
