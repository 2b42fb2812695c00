#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// GNOME's timed backgrounds: an XML file whose <background> holds a <starttime> and a cycle
// of slides, each a <static> picture shown for a <duration> in seconds or a <transition>
// from one picture to another over its duration. A picture is a path, or <size width=…
// height=…> variants of it. The cycle repeats for ever from the start time (also backwards,
// for a start in the future). Debian's and Fedora's GNOME set such a file as the desktop
// picture: the launcher takes the picture it shows at the moment.
//
// The parser is bounded: it reads no document type (and so expands no entity), walks
// elements it does not know without descending into them, and gives up on documents holding
// more slides or variants than a background would.
namespace DesktopPictureSlideshow {

// The most slides, and picture variants of one picture, a background may hold.
inline constexpr int kMaxSlides = 4096;
inline constexpr int kMaxVariants = 64;
// The largest background file read.
inline constexpr qint64 kMaxFileBytes = 1024 * 1024;

// One picture with its variants: a single file has one variant without a size.
struct Picture
{
    struct Variant
    {
        QSize size; // invalid for a plain file
        QString file;
        friend bool operator==(const Variant &, const Variant &) = default;
    };
    QList<Variant> variants;
    friend bool operator==(const Picture &, const Picture &) = default;
};

struct Slide
{
    double duration = 0; // seconds, finite and not negative
    Picture from; // the picture shown, or the one a transition starts from
    std::optional<Picture> to; // the picture a transition ends at
    friend bool operator==(const Slide &, const Slide &) = default;
};

struct Slideshow
{
    QDateTime start; // local time; the epoch when the file gives none
    QList<Slide> slides;
    friend bool operator==(const Slideshow &, const Slideshow &) = default;
};

// Whether `path` names such a file (by its suffix, as GNOME tells them).
bool isSlideshowPath(const QString &path);

// The background in `xml`; relative file names are taken from `folder`. Nothing for text
// that is not a well-formed background with at least one slide, or that passes the bounds.
std::optional<Slideshow> parse(const QByteArray &xml, const QString &folder);

// The file shown at `now` on a screen of `screenSize`: of a transition, the picture it
// starts from during its first half and the one it ends at after.
std::optional<QString> fileAt(const Slideshow &slideshow, const QDateTime &now, QSize screenSize);

// Of pictures of `sizes`, the index of the one that best fills a screen of `screenSize`:
// the smallest that covers it, else the largest; nothing for an empty list. Invalid sizes
// count as the smallest.
std::optional<qsizetype> bestCovering(const QList<QSize> &sizes, QSize screenSize);

// The picture the background file at `path` shows at `now`; nothing when the file cannot be
// read or parsed, or what it shows is another background file.
std::optional<QString> pictureAt(const QString &path, const QDateTime &now, QSize screenSize);

} // namespace DesktopPictureSlideshow
