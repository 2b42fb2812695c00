/*
 * Turns a timed background's XML into a list of slides and works out which image file belongs on
 * the screen at a given moment. pictureAt reads the file, parse runs a Parser over its bytes, and
 * fileAt picks first the slide and then the variant that suits the screen. The Parser's methods
 * share one stream reader, whose position is their common state, so each must finish its own
 * element before the next runs. A malformed slide, start time or picture rejects the whole
 * document.
 */
#include "platform/DesktopPictureSlideshow.h"

#include "platform/BoundedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <cmath>

namespace DesktopPictureSlideshow {

namespace {

// Reads one background; every reader leaves the stream at the end of the element it began
// at, or in an error.
class Parser
{
public:
    Parser(const QByteArray &xml, QString folder)
        : m_reader(xml)
        , m_folder(std::move(folder))
    { }

    // Consumes the stream, so it works once per Parser. Children with unknown names are skipped
    // whole and do not make the document fail.
    std::optional<Slideshow> background()
    {
        if (!nextStartElement() || m_reader.name() != QLatin1String("background"))
            return std::nullopt;
        Slideshow slideshow;
        slideshow.start = QDateTime::fromSecsSinceEpoch(0);
        while (nextChild()) {
            const QStringView name = m_reader.name();
            if (name == QLatin1String("starttime")) {
                const std::optional<QDateTime> start = startTime();
                if (!start)
                    return std::nullopt;
                slideshow.start = *start;
            } else if (name == QLatin1String("static") || name == QLatin1String("transition")) {
                // Tested before the slide is parsed: the 4097th slide ends the parse and the list
                // never grows past the cap.
                if (slideshow.slides.size() >= kMaxSlides)
                    return std::nullopt;
                const std::optional<Slide> slide = this->slide(name == QLatin1String("transition"));
                if (!slide)
                    return std::nullopt;
                slideshow.slides.append(*slide);
            } else {
                m_reader.skipCurrentElement();
            }
        }
        // The reader itself refuses anything but white space and comments after the root.
        while (!m_reader.atEnd())
            m_reader.readNext();
        // nextChild returns false at the closing tag and on an error alike, so a truncated
        // document is only told apart here.
        if (failed() || slideshow.slides.isEmpty())
            return std::nullopt;
        return slideshow;
    }

private:
    bool failed() const { return m_reader.hasError(); }

    // Moves to the document's first element; false at a document type or an error.
    bool nextStartElement()
    {
        while (!m_reader.atEnd()) {
            m_reader.readNext();
            // Giving up at the document type means that no entity it declares is ever expanded.
            if (m_reader.isDTD() || m_reader.isEntityReference())
                return false;
            if (m_reader.isStartElement())
                return true;
        }
        return false;
    }

    // Moves to the next child of the current element; false at its end or an error.
    bool nextChild() { return m_reader.readNextStartElement(); }

    // SkipChildElements drops markup inside the text, where the reader's default is to raise an
    // error.
    QString readText() { return m_reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed(); }

    std::optional<int> number()
    {
        bool ok = false;
        const int value = readText().toInt(&ok);
        return ok && !failed() ? std::optional(value) : std::nullopt;
    }

    std::optional<QDateTime> startTime()
    {
        // Parts the file leaves out keep these values: a lone year of 2009 gives 2009-01-01
        // 00:00:00.
        int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
        const std::pair<const char *, int *> fields[] = {{"year", &year}, {"month", &month}, {"day", &day},
            {"hour", &hour}, {"minute", &minute}, {"second", &second}};
        while (nextChild()) {
            int *field = nullptr;
            for (const auto &[name, target] : fields) {
                if (m_reader.name() == QLatin1String(name))
                    field = target;
            }
            if (!field) {
                m_reader.skipCurrentElement();
                continue;
            }
            const std::optional<int> value = number();
            if (!value)
                return std::nullopt;
            *field = *value;
        }
        // Out-of-range parts, such as month 13, make the date invalid and are caught by isValid
        // below. Without a time zone argument the result is in local time.
        const QDateTime start(QDate(year, month, day), QTime(hour, minute, second));
        if (failed() || !start.isValid())
            return std::nullopt;
        return start;
    }

    std::optional<Slide> slide(bool transition)
    {
        Slide slide;
        // Tells a missing duration from one of 0, which is allowed.
        bool timed = false;
        std::optional<Picture> from, to;
        while (nextChild()) {
            const QStringView name = m_reader.name();
            if (name == QLatin1String("duration")) {
                bool ok = false;
                slide.duration = readText().toDouble(&ok);
                if (!ok || !std::isfinite(slide.duration) || slide.duration < 0)
                    return std::nullopt;
                timed = true;
            } else if (name == QLatin1String(transition ? "from" : "file")) {
                from = picture();
                if (!from)
                    return std::nullopt;
            } else if (transition && name == QLatin1String("to")) {
                to = picture();
                if (!to)
                    return std::nullopt;
            } else {
                m_reader.skipCurrentElement();
            }
        }
        // A transition needs both its pictures. In a static slide a <to> element was skipped
        // above, so its second picture stays unset.
        if (failed() || !timed || !from || (transition && !to))
            return std::nullopt;
        slide.from = *from;
        slide.to = to;
        return slide;
    }

    // A file name as its text, or <size> variants of it.
    std::optional<Picture> picture()
    {
        Picture picture;
        QString text;
        while (!m_reader.atEnd()) {
            m_reader.readNext();
            // This end tag is the picture's own, because <size> and unknown children are consumed
            // whole below.
            if (m_reader.isEndElement())
                break;
            if (m_reader.isCharacters()) {
                // Appended, as a comment in the middle of a name splits its text into several
                // tokens. White space between <size> elements lands here too and is ignored once
                // there are variants.
                text += m_reader.text();
            } else if (m_reader.isStartElement()) {
                if (m_reader.name() != QLatin1String("size")) {
                    m_reader.skipCurrentElement();
                    continue;
                }
                if (picture.variants.size() >= kMaxVariants)
                    return std::nullopt;
                // Copied before readText moves the reader on to other tokens.
                const QXmlStreamAttributes attributes = m_reader.attributes();
                bool wide = false, high = false;
                const QSize size(attributes.value(QLatin1String("width")).toInt(&wide),
                    attributes.value(QLatin1String("height")).toInt(&high));
                const QString file = resolve(readText());
                if (!wide || !high || size.isEmpty() || file.isEmpty())
                    return std::nullopt;
                picture.variants.append({size, file});
            }
        }
        if (failed())
            return std::nullopt;
        if (picture.variants.isEmpty()) {
            // The plain form: the text becomes a single variant with an invalid size, so fileAt
            // handles both forms alike.
            const QString file = resolve(text.trimmed());
            if (file.isEmpty())
                return std::nullopt;
            picture.variants.append({QSize(), file});
        }
        return picture;
    }

    // A local file as an absolute path; empty for a remote one.
    QString resolve(const QString &name) const
    {
        if (name.isEmpty())
            return QString();
        QString path = name;
        // The URL serves only to detect a scheme; a plain path is used as written, without percent
        // decoding. In the folder /usr/share/bg, "../a.png" becomes /usr/share/a.png.
        const QUrl url(name);
        if (!url.scheme().isEmpty()) {
            if (!url.isLocalFile())
                return QString();
            path = url.toLocalFile();
        }
        return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : m_folder + QLatin1Char('/') + path);
    }

    QXmlStreamReader m_reader;
    QString m_folder;
};

// Finds the slide by taking the time since the start modulo the cycle length, then subtracting
// durations until the rest fits in a slide. The list must not be empty, and the result refers into
// `slideshow`, which has to outlive it.
const Slide &slideAt(const Slideshow &slideshow, const QDateTime &now, double *progress)
{
    *progress = 0;
    double total = 0;
    for (const Slide &slide : slideshow.slides)
        total += slide.duration;
    // Guards the fmod below against a cycle of zero length and against a sum that overflowed to
    // infinity.
    if (!(total > 0) || !std::isfinite(total))
        return slideshow.slides.constFirst();
    // With slides of 10 and 5 seconds, 37 seconds after the start leaves 7: the first slide, at
    // 0.7. Four seconds before the start gives -4, raised to 11: the second slide, at 0.2.
    double into = std::fmod(double(slideshow.start.msecsTo(now)) / 1000, total);
    if (into < 0)
        into += total;
    for (const Slide &slide : slideshow.slides) {
        // `into` is never negative here, so a slide of zero duration fails this test and is not
        // divided by.
        if (into < slide.duration) {
            *progress = into / slide.duration;
            return slide;
        }
        into -= slide.duration;
    }
    // Rounding left the moment at the very end of the cycle.
    *progress = 1;
    return slideshow.slides.constLast();
}

} // namespace

bool isSlideshowPath(const QString &path)
{
    return path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
}

std::optional<Slideshow> parse(const QByteArray &xml, const QString &folder)
{
    return Parser(xml, folder).background();
}

std::optional<qsizetype> bestCovering(const QList<QSize> &sizes, QSize screenSize)
{
    std::optional<qsizetype> best;
    const auto covers = [screenSize](QSize size) {
        return size.isValid() && size.width() >= screenSize.width() && size.height() >= screenSize.height();
    };
    // Multiplied in 64 bits so that large sizes cannot overflow; -1 ranks an invalid size below
    // every valid one.
    const auto area = [](QSize size) { return size.isValid() ? qint64(size.width()) * size.height() : -1; };
    for (qsizetype index = 0; index < sizes.size(); ++index) {
        const QSize size = sizes[index];
        if (!best) {
            best = index;
            continue;
        }
        const QSize bestSize = sizes[*best];
        // For 1920x1080 with 1280x720, 3840x2160 and 2560x1440, the second replaces the first
        // because it covers, and the third wins as the smaller of two that cover. On a tie the
        // earlier index stays.
        const bool better = covers(size) != covers(bestSize)
            ? covers(size)
            : (covers(size) ? area(size) < area(bestSize) : area(size) > area(bestSize));
        if (better)
            best = index;
    }
    return best;
}

std::optional<QString> fileAt(const Slideshow &slideshow, const QDateTime &now, QSize screenSize)
{
    if (slideshow.slides.isEmpty())
        return std::nullopt;
    double progress = 0;
    const Slide &slide = slideAt(slideshow, now, &progress);
    // In a 10 second transition the first picture shows up to 5 seconds and the second from then
    // on.
    const Picture &picture = slide.to && progress >= 0.5 ? *slide.to : slide.from;
    QList<QSize> sizes;
    for (const Picture::Variant &variant : picture.variants)
        sizes.append(variant.size);
    const std::optional<qsizetype> best = bestCovering(sizes, screenSize);
    if (!best)
        return std::nullopt;
    return picture.variants[*best].file;
}

std::optional<QString> pictureAt(const QString &path, const QDateTime &now, QSize screenSize)
{
    const std::optional<QByteArray> xml = BoundedFile::read(path, kMaxFileBytes);
    if (!xml)
        return std::nullopt;
    // Relative picture names are resolved against the folder that holds the XML file.
    const std::optional<Slideshow> slideshow = parse(*xml, QFileInfo(path).absolutePath());
    if (!slideshow)
        return std::nullopt;
    const std::optional<QString> file = fileAt(*slideshow, now, screenSize);
    // A background that shows a background (itself, say) shows nothing.
    if (!file || isSlideshowPath(*file))
        return std::nullopt;
    return file;
}

} // namespace DesktopPictureSlideshow
