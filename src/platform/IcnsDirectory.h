#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// The pictures of an .icns file, read without trusting the file.
//
// Qt's icns handler believes the lengths and sizes a file declares: a file of 200 bytes can
// make it ask for a gigabyte, and run-length data that ends early comes out as a garbled
// picture. Here every length is checked against the file and every picture's size against
// what the format holds before anything is decoded; run-length pictures are expanded here,
// and Qt's decoders only ever see a PNG or JPEG 2000 stream whose header was checked.
class IcnsDirectory
{
public:
    enum class Encoding { Png, Jpeg2000, RunLength };

    // One picture of the file.
    struct Entry
    {
        QByteArray type; // the four-letter entry type, such as "ic08"
        Encoding encoding = Encoding::Png;
        // Pixels: the stream's own header for PNG and JPEG 2000, the type's for run-length data.
        QSize size;
        qsizetype offset = 0; // of the entry's data in the file, after its 8-byte header
        qsizetype length = 0; // of that data
    };

    // The largest side a picture of the format has.
    static constexpr int kMaxSide = 1024;
    // Far beyond any real icon file (one holding every size as PNG takes a few megabytes).
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

    // The table of the .icns in `file`. Nullopt when it is no .icns or its table cannot be
    // trusted: a header length below 8 or beyond the file, an entry shorter than its own
    // header or reaching beyond the header length. Only pictures that can be shown safely
    // become entries; passed over are entries of types that are no picture the format
    // defines, PNG or JPEG 2000 streams without a readable header or with a side beyond
    // kMaxSide, stream types holding anything else, and run-length data that does not
    // expand to exactly the type's size.
    static std::optional<IcnsDirectory> read(QByteArray file);

    const QList<Entry> &entries() const { return m_entries; }

    // The picture of one of entries(); null when it does not decode. A run-length picture
    // takes its transparency from the file's mask of its size, when there is one.
    QImage image(const Entry &entry) const;

    // The picture to show `pixelSize` wide: the smallest entry at least that wide, else the
    // largest; where one does not decode, the next in that order. Null when none decodes.
    QImage bestImage(int pixelSize) const;

    // bestImage() of the file at `path`. Nullopt when the file does not begin like an .icns
    // (it is then some other image); a null image when it is one that cannot be read, is
    // larger than kMaxFileBytes, or has no picture that decodes.
    static std::optional<QImage> readFile(const QString &path, int pixelSize);

private:
    QByteArray m_file;
    QList<Entry> m_entries;
    // The 8-bit transparency of the run-length pictures as wide, of the exact length.
    struct Mask
    {
        int side = 0;
        qsizetype offset = 0;
    };
    QList<Mask> m_masks;
};
