#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// Pages of files the process maps only to read, held in its resident set by the mapping
// alone. A font file is the case in point: loading a face reads its tables once (they are
// copied to memory) and leaves megabytes of the file mapped and resident that are seldom
// read again.
namespace MappedFilePages {

struct Mapping
{
    quintptr start = 0;
    quintptr end = 0;
    QString path;
    friend bool operator==(const Mapping &, const Mapping &) = default;
};

// The private read-only mappings listed in `maps` (the text of /proc/<pid>/maps) of files
// whose names end in one of `suffixes` (case ignored).
QList<Mapping> readOnlyMappings(QByteArrayView maps, const QStringList &suffixes);

// Lets go of the resident pages of this process's private read-only mappings of such files:
// they stay in the system's page cache, and a read after it maps them again. Returns how
// many mappings it released.
qsizetype release(const QStringList &suffixes);

// The endings of the font files FreeType maps.
QStringList fontSuffixes();

} // namespace MappedFilePages
