/*
 * Feeds timed backgrounds to the slideshow reader and checks which picture it picks for a moment
 * and a screen size. Most tests go through shownAt(), which parses the XML and then asks for the
 * file at that time; the refusal tests call parse() alone, and the SlideshowFiles tests go through
 * pictureAt() with real files. Times are given as seconds from a start, and the slides repeat in a
 * cycle both after and before it. Input that is no proper background gives no value instead of a
 * partial slideshow.
 */
#include "platform/DesktopPictureSlideshow.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace DesktopPictureSlideshow;

// Used where the size plays no part in the choice.
const QSize kScreen(1920, 1080);

// 2024-03-01 06:00:00 local time, the start of the backgrounds below.
QDateTime start()
{
    return QDateTime(QDate(2024, 3, 1), QTime(6, 0, 0));
}

// Has to name the same local time as start(), because the rows below count their seconds from
// there. Changing one alone would shift every expected picture.
const QByteArray kStartTime = "<starttime><year>2024</year><month>03</month><day>01</day>"
                              "<hour>06</hour><minute>00</minute><second>00</second></starttime>";

// A cycle of 220 s: day for 100 s, 10 s to night, night for 100 s, 10 s back to day.
const QByteArray kDayAndNight = "<?xml version=\"1.0\"?>\n<background>" + kStartTime
    + "<static><duration>100.0</duration><file>/pictures/day.jpg</file></static>"
      "<transition type=\"overlay\"><duration>10</duration><from>/pictures/day.jpg</from>"
      "<to>/pictures/night.jpg</to></transition>"
      "<static><duration>100</duration><file>/pictures/night.jpg</file></static>"
      "<transition><duration>10</duration><from>/pictures/night.jpg</from><to>/pictures/day.jpg</to>"
      "</transition></background>\n";

// No value can come from either step, a refused background or no file for the moment, so tests
// about refusal do not use this helper. Relative file names are resolved against /backgrounds.
std::optional<QString> shownAt(const QByteArray &xml, const QDateTime &now, QSize screen = kScreen)
{
    const std::optional<Slideshow> slideshow = parse(xml, QStringLiteral("/backgrounds"));
    if (!slideshow)
        return std::nullopt;
    return fileAt(*slideshow, now, screen);
}

// The position in the cycle is the time since the start modulo 220 s, kept positive for times
// before the start. So -10 becomes 210, where the way back to day begins and night still shows,
// and -120 becomes 100, the last moments of day. The row a year ahead is a whole number of cycles
// plus 150 s, which is night again.
TEST(DesktopPictureSlideshow, ShowsThePictureOfTheMoment)
{
    const QString day = QStringLiteral("/pictures/day.jpg");
    const QString night = QStringLiteral("/pictures/night.jpg");
    // A transition shows its "from" picture in the first half and its "to" picture in the second.
    // The first one runs from 100 to 110 s, so 104 gives day and 106 gives night; the second runs
    // from 210 to 220 s, so 216 is already day. Slides that add up to 0 s leave no cycle to divide
    // by, and the first one is shown at any time. File names are trimmed and cleaned, which turns
    // "pictures/../a.png" into a.png in the background's folder.
    const struct
    {
        const char *name;
        QByteArray xml;
        qint64 secondsFromStart;
        std::optional<QString> expected;
    } rows[] = {
        {"a static picture, before its start",
            "<background><static><duration>8640000.0</duration>"
            "<file>/usr/share/desktop/a.png</file></static></background>",
            -1000000, QStringLiteral("/usr/share/desktop/a.png")},
        {"a static picture without a start",
            "<background><static><duration>1</duration>"
            "<file>/a.png</file></static></background>",
            123456789, QStringLiteral("/a.png")},
        {"at the start", kDayAndNight, 0, day},
        {"in the first picture", kDayAndNight, 99, day},
        {"first half of the transition", kDayAndNight, 104, day},
        {"second half of the transition", kDayAndNight, 106, night},
        {"in the second picture", kDayAndNight, 150, night},
        {"transition back, second half", kDayAndNight, 216, day},
        {"the next cycle", kDayAndNight, 220 + 150, night},
        {"a thousand cycles on", kDayAndNight, 220 * 1000 + 50, day},
        {"a start 10 s ahead: the end of the cycle", kDayAndNight, -10, night},
        {"a start 60 s ahead", kDayAndNight, -60, night},
        {"a start 120 s ahead: the transition to night begins", kDayAndNight, -120, day},
        {"a start a year ahead", kDayAndNight, -220 * 143345 + 150, night},
        {"relative names are the background's folder's",
            "<background><static><duration>5</duration><file>  pictures/../a.png\n</file>"
            "</static></background>",
            0, QStringLiteral("/backgrounds/a.png")},
        {"slides of no time show the first",
            "<background><static><duration>0</duration><file>/first.png</file></static>"
            "<static><duration>0</duration><file>/second.png</file></static></background>",
            77, QStringLiteral("/first.png")},
        {"unknown elements and comments are passed over",
            "<!-- made by hand --><background><name>x</name><static><extra><file>/no.png</file></extra>"
            "<duration>5</duration><file>/yes.png</file></static></background>",
            0, QStringLiteral("/yes.png")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shownAt(row.xml, start().addSecs(row.secondsFromStart)), row.expected);
    }
}

TEST(DesktopPictureSlideshow, TakesTheSizeThatBestFillsTheScreen)
{
    // There is no start time, so the cycle counts from the epoch and the rows can use seconds
    // since the epoch directly. The static slide fills 0 to 100 s and the transition 100 to 200 s
    // with its middle at 150, so 120 asks for the "from" picture and 180 for the "to" picture.
    const QByteArray xml = "<background><static><duration>100</duration><file>"
                           "<size width=\"1024\" height=\"768\">/p/small.svg</size>"
                           "<size width=\"1920\" height=\"1080\">/p/hd.svg</size>"
                           "<size width=\"3840\" height=\"2160\">/p/4k.svg</size>"
                           "<size width=\"2560\" height=\"1600\">/p/wide.svg</size>"
                           "</file></static><transition><duration>100</duration>"
                           "<from><size width=\"800\" height=\"600\">/p/from-small.png</size>"
                           "<size width=\"4000\" height=\"3000\">/p/from-large.png</size></from>"
                           "<to>/p/to.png</to></transition></background>";
    // The smallest size that covers the screen in both directions wins, else the largest there is.
    // For 2560×1440 both 2560×1600 and 3840×2160 cover, and the smaller is taken; at 2560×1700 the
    // first is 100 pixels too low, so the larger one follows. Nothing covers 7680×4320, which
    // leaves 3840×2160. A file without sizes serves any screen.
    const struct
    {
        QSize screen;
        qint64 secondsFromStart;
        QString expected;
    } rows[] = {
        {QSize(1920, 1080), 0, QStringLiteral("/p/hd.svg")},
        {QSize(1440, 900), 0, QStringLiteral("/p/hd.svg")},
        {QSize(800, 600), 0, QStringLiteral("/p/small.svg")},
        {QSize(2560, 1440), 0, QStringLiteral("/p/wide.svg")},
        {QSize(2560, 1700), 0, QStringLiteral("/p/4k.svg")},
        {QSize(7680, 4320), 0, QStringLiteral("/p/4k.svg")},
        {QSize(1920, 1080), 120, QStringLiteral("/p/from-large.png")},
        {QSize(640, 480), 120, QStringLiteral("/p/from-small.png")},
        {QSize(640, 480), 180, QStringLiteral("/p/to.png")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1×%2 at %3 s")
                         .arg(row.screen.width())
                         .arg(row.screen.height())
                         .arg(row.secondsFromStart)
                         .toStdString());
        EXPECT_EQ(
            shownAt(xml, QDateTime::fromSecsSinceEpoch(row.secondsFromStart), row.screen), row.expected);
    }
}

// Reserving the full length first avoids repeated reallocation for the long inputs. Zero times
// gives an empty text.
QByteArray repeated(const QByteArray &part, int times)
{
    QByteArray text;
    text.reserve(part.size() * times);
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(DesktopPictureSlideshow, RefusesWhatIsNoBackground)
{
    // Valid by itself, so a row built around it is refused for what surrounds it or for the number
    // of copies.
    const QByteArray slide = "<static><duration>1</duration><file>/a.png</file></static>";
    const QByteArray variant = "<size width=\"10\" height=\"10\">/a.png</size>";
    // A background is refused as a whole: a complete slide does not rescue one that is unclosed or
    // followed by a second root. "nan" and "inf" need their own rows because number parsers
    // commonly accept both words, yet neither can be a length of time. Negative durations are
    // refused, although 0 is allowed. A file name of blanks counts as none, as it is empty once
    // trimmed.
    const struct
    {
        const char *name;
        QByteArray xml;
    } rows[] = {
        {"empty", ""},
        {"not XML", "\x89PNG\r\n\x1a\n\0\0\0"},
        {"another root",
            "<wallpapers><static><duration>1</duration><file>/a.png</file></static></wallpapers>"},
        {"no slides", "<background>" + kStartTime + "</background>"},
        {"unclosed", "<background>" + slide},
        {"cut inside a slide", "<background><static><duration>1</duration><file>/a.p"},
        {"a second root", "<background>" + slide + "</background><background>" + slide + "</background>"},
        {"no duration", "<background><static><file>/a.png</file></static></background>"},
        {"a negative duration",
            "<background><static><duration>-5</duration><file>/a.png</file></static>"
            "</background>"},
        {"a duration that is no number",
            "<background><static><duration>nan</duration>"
            "<file>/a.png</file></static></background>"},
        {"an endless duration",
            "<background><static><duration>inf</duration>"
            "<file>/a.png</file></static></background>"},
        {"no file", "<background><static><duration>5</duration></static></background>"},
        {"an empty file", "<background><static><duration>5</duration><file> </file></static></background>"},
        {"a remote file",
            "<background><static><duration>5</duration><file>https://example.invalid/a.png</file>"
            "</static></background>"},
        {"a transition without its end",
            "<background><transition><duration>5</duration><from>/a.png</from>"
            "</transition></background>"},
        {"a size without height",
            "<background><static><duration>5</duration><file>"
            "<size width=\"10\">/a.png</size></file></static></background>"},
        {"an impossible start",
            "<background><starttime><month>13</month></starttime>" + slide + "</background>"},
        {"a start hour that is no number",
            "<background><starttime><hour>six</hour></starttime>" + slide + "</background>"},
        {"a document type with entities",
            "<?xml version=\"1.0\"?><!DOCTYPE background [<!ENTITY a \"/a.png\">"
            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
            "<background><static><duration>1</duration><file>&b;</file></static></background>"},
        {"an undeclared entity",
            "<background><static><duration>1</duration><file>&pic;</file></static>"
            "</background>"},
        {"more slides than a background holds",
            "<background>" + repeated(slide, kMaxSlides + 1) + "</background>"},
        {"more sizes than a picture has",
            "<background><static><duration>1</duration><file>" + repeated(variant, kMaxVariants + 1)
                + "</file></static></background>"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Calls parse() directly, so a missing value can only mean that the text was refused.
        EXPECT_EQ(parse(row.xml, QStringLiteral("/backgrounds")), std::nullopt);
    }
    // The limit itself is still accepted; only one slide more is refused. Together with the row
    // above, this pins the exact boundary.
    EXPECT_NE(parse("<background>" + repeated(slide, kMaxSlides) + "</background>", QString()), std::nullopt)
        << "as many slides as a background may hold";
}

TEST(DesktopPictureSlideshow, WalksPastDeeplyNestedElementsWithoutRecursion)
{
    // Deep enough that one function call per nested element could exhaust the stack. The slide
    // comes after the nested part, so skipping must also end at exactly the right closing tag to
    // find it.
    constexpr int depth = 100000;
    const QByteArray xml = "<background>" + repeated("<x>", depth) + repeated("</x>", depth)
        + "<static><duration>1</duration><file>/a.png</file></static></background>";
    EXPECT_EQ(shownAt(xml, start()), QStringLiteral("/a.png"));
}

// Gives the tests real files, as pictureAt() takes a path and resolves names against the folder of
// that file.
class SlideshowFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Returns the full path. The QFile closes when it goes out of scope, so the content is on disk
    // before the caller uses it.
    QString write(const QString &name, const QByteArray &content)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    QTemporaryDir dir;
};

TEST_F(SlideshowFiles, ReadsTheFileAndRefusesABackgroundThatShowsABackground)
{
    const QString plain = write(QStringLiteral("plain.xml"),
        "<background><static><duration>9</duration><file>day.png</file></static></background>");
    // day.png is never written, so this also shows that pictureAt() names a picture without
    // checking that it exists.
    EXPECT_EQ(pictureAt(plain, start(), kScreen), dir.filePath(QStringLiteral("day.png")));

    // Following this one would lead back to the same file without end.
    const QString itself = write(QStringLiteral("itself.xml"),
        "<background><static><duration>9</duration><file>itself.xml</file></static></background>");
    EXPECT_EQ(pictureAt(itself, start(), kScreen), std::nullopt);

    // plain.xml is a good background in its own right, but it is refused as a picture, so not even
    // a single step from one background to another is taken.
    const QString other = write(QStringLiteral("other.XML"),
        "<background><static><duration>9</duration><file>plain.xml</file></static></background>");
    EXPECT_EQ(pictureAt(other, start(), kScreen), std::nullopt);

    // Larger than any background: not read at all.
    const QByteArray slide = "<static><duration>1</duration><file>/a.png</file></static>";
    // The padding alone is as long as the limit, so the markup pushes the file past it. Blanks
    // between elements are valid, which leaves the size as the reason for refusal.
    const QString huge = write(QStringLiteral("huge.xml"),
        "<background>" + slide + QByteArray(int(kMaxFileBytes), ' ') + "</background>");
    EXPECT_EQ(pictureAt(huge, start(), kScreen), std::nullopt);

    EXPECT_EQ(pictureAt(dir.filePath(QStringLiteral("missing.xml")), start(), kScreen), std::nullopt);
    EXPECT_EQ(pictureAt(dir.path(), start(), kScreen), std::nullopt) << "a folder";
}

TEST(DesktopPictureSlideshow, BestCoveringPrefersTheSmallestCoverElseTheLargest)
{
    // The result is an index into this list, which is unsorted on purpose. QSize() is an invalid
    // size and stands for a file given without one; it is passed over while real sizes are
    // present.
    const QList<QSize> sizes {QSize(1280, 800), QSize(), QSize(3840, 2160), QSize(1920, 1080)};
    // Entries 2 and 3 both cover this screen and 3 is the smaller. For 1000×700 the smallest cover
    // is entry 0, and for 8000×8000, which nothing covers, the largest is entry 2.
    EXPECT_EQ(bestCovering(sizes, QSize(1920, 1080)), 3);
    EXPECT_EQ(bestCovering(sizes, QSize(1000, 700)), 0);
    EXPECT_EQ(bestCovering(sizes, QSize(8000, 8000)), 2);
    EXPECT_EQ(bestCovering({QSize()}, QSize(10, 10)), 0) << "a plain file";
    // Only an empty list gives no index.
    EXPECT_EQ(bestCovering({}, QSize(10, 10)), std::nullopt);
}

} // namespace
