#pragma once

#include "model/AppRecord.h"

#include <QList>
#include <QStringList>

// Finds the installed applications: ".app" bundles in the application folders and the
// desktop entries of the XDG application folders. Touches no model or shared state of the
// caller; `scan` runs off the main thread.
namespace AppScanner {

// The folders a scan walks before the user's extra folders, in order.
struct Roots
{
    // Walked for ".app" bundles: "/Applications", "/System/Applications",
    // "/System/Library/CoreServices/Applications", then "Applications" in the home folder.
    QStringList bundleFolders;
    // Searched for desktop entries as GLib searches them (links followed, hidden names
    // included, any file system); the first file with a desktop-file id decides
    // ($XDG_DATA_HOME first).
    QStringList desktopEntryFolders;
};

// The roots for the current environment (HOME, XDG_DATA_HOME, XDG_DATA_DIRS).
Roots standardRoots();

// One record per application found, sorted by name the way a file browser lists names
// (current locale, case ignored, numbers by value). `customDirectories` are walked for
// bundles after the standard roots; entries that are not absolute paths are ignored.
// Never fails: what cannot be read is left out.
QList<AppRecord> scan(const QStringList &customDirectories);
QList<AppRecord> scan(const Roots &roots, const QStringList &customDirectories);

// Begins to watch the folders of the applications the last scan found unchanged, so that the
// next scans know them unchanged without a look at their files. Runs off the main thread,
// after the scan, while its findings are merged: no scan waits for it, but the next one
// waits until it is done.
void watchUnchanged();

// How many folders the last scan listed: none when the kernel's watches told it that nothing
// changed since the scan before, whose answer it gave again.
int foldersListedByLastScan();

// True for applications in the system's utility folders ("/System/Applications/Utilities",
// "/System/Library/CoreServices/Applications", at any depth) and for records whose
// desktop-entry categories include "System".
bool isSystemUtility(const AppRecord &record);

// Sorts records in place by the scan's order of names.
void sortByName(QList<AppRecord> &records);

} // namespace AppScanner
