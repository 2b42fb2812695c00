/*
 * Renders icons to PNG files, or with --resources has BundledIconArtwork write a bundle's artwork
 * and ends there. The main path first settles which bundle and which folder of custom crops to
 * use, making sample crops in a temporary folder if none is named. It then passes each style,
 * light and dark, through ApplicationIconArtwork::make() and saves the result. An exception from
 * writeResources() or saveCrop() ends the run with 1, while a failed PNG write is remembered and
 * the remaining icons are still tried.
 */
#include "model/CustomIconFile.h"
#include "settings/ApplicationIconArtwork.h"
#include "settings/BundledIconArtwork.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace {

// A landscape picture, wider than tall, standing in for a photograph the user picks.
QImage samplePicture(bool dark)
{
    QImage picture(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 1000);
    // The light and dark pictures differ in colours alone. Their shapes match, so equal crop
    // values cut out the same part of both.
    sky.setColorAt(0, dark ? QColor(0x0b, 0x10, 0x2e) : QColor(0x7e, 0xc8, 0xff));
    sky.setColorAt(1, dark ? QColor(0x3a, 0x23, 0x5c) : QColor(0xff, 0xe0, 0xb5));
    painter.fillRect(picture.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? QColor(0xf4, 0xf1, 0xd0) : QColor(0xff, 0xc8, 0x3d));
    painter.drawEllipse(QPointF(800, 430), 150, 150);
    painter.setBrush(dark ? QColor(0x1c, 0x2a, 0x3a) : QColor(0x3f, 0x8f, 0x5a));
    // The outline runs along the bottom edge and up both sides, so the hills fill everything below
    // their ridge.
    painter.drawPolygon(
        QPolygonF({{0, 1000}, {0, 720}, {420, 520}, {760, 760}, {1120, 560}, {1600, 780}, {1600, 1000}}));
    painter.end();
    return picture;
}

bool write(const QImage &image, const QString &path)
{
    // Naming the format keeps it from depending on the ending of the path.
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "render-icons: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

// Renders the program's own icons:
//   render-icons --resources <folder>        writes the bundle's artwork files (the build runs this)
//   render-icons [--bundle <app>] <folder>   writes <style>-<light|dark>.png for every icon style
//                                            as the program shows it, custom.png crops included,
//                                            and fallback.png, the icon drawn without resources
int main(int argc, char **argv)
{
    // Read when the QGuiApplication is constructed, so it cannot be set later. Offscreen lets the
    // tool run on a machine without a display, such as during a build.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the application icon artwork."));
    parser.addHelpOption();
    const QCommandLineOption resources(
        QStringLiteral("resources"), QStringLiteral("Write the bundle's artwork files instead."));
    const QCommandLineOption bundle(QStringLiteral("bundle"),
        QStringLiteral("The bundle whose resources are used (default: Tilvane.app beside this tool)."),
        QStringLiteral("app"));
    const QCommandLineOption custom(QStringLiteral("custom"),
        QStringLiteral("A folder with custom-icon-light.png / custom-icon-dark.png (default: sample crops)."),
        QStringLiteral("folder"));
    parser.addOptions({resources, bundle, custom});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where to write."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString folder = parser.positionalArguments().constFirst();
    // mkpath() also succeeds for a folder that exists, so a repeated run writes over the earlier
    // pictures.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "render-icons: cannot create %s\n", qPrintable(folder));
        return 1;
    }

    // Returns before a bundle is looked for, so this mode works while the bundle is still being
    // put together. --bundle and --custom have no effect on it.
    if (parser.isSet(resources)) {
        try {
            BundledIconArtwork::writeResources(folder);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "render-icons: %s\n", error.what());
            return 1;
        }
        return 0;
    }

    const QString bundlePath = parser.isSet(bundle)
        ? parser.value(bundle)
        : QCoreApplication::applicationDirPath() + QStringLiteral("/Tilvane.app");
    // Its destructor deletes the folder, so it lives in main() itself: the sample crops have to
    // last until the style loop is done with them.
    QTemporaryDir samples;
    QString customFolder = parser.value(custom);
    // An option that was not given has an empty value, as --custom declares no default.
    if (customFolder.isEmpty()) {
        customFolder = samples.path();
        try {
            // Both crops are saved under the names from CustomIconFile::fileName(), so the
            // temporary folder can stand in for one given with --custom.
            for (const bool dark : {false, true})
                CustomIconFile::saveCrop(samplePicture(dark), 1.25, QPointF(-24, 8), 320,
                    QDir(customFolder).filePath(CustomIconFile::fileName(dark)));
        } catch (const std::exception &error) {
            std::fprintf(stderr, "render-icons: %s\n", error.what());
            return 1;
        }
    }

    bool ok = true;
    const QDir target(folder);
    // The style name goes to make() and into the file name alike: "corvel" gives corvel-light.png
    // and corvel-dark.png. A style added here yields two more files.
    for (const char *style : {"corvel", "default", "native15", "custom"}) {
        for (const bool dark : {false, true}) {
            const QImage icon
                = ApplicationIconArtwork::make(QString::fromLatin1(style), dark, bundlePath, customFolder);
            // &= evaluates write() even when `ok` is already false, so a failure does not skip the
            // later icons.
            ok &= write(icon,
                target.filePath(QString::fromLatin1(style)
                    + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
        }
    }
    // Same style and variant as corvel-light.png, but with both paths empty, so the two files can
    // be compared side by side.
    ok &= write(ApplicationIconArtwork::make(QStringLiteral("corvel"), false, QString(), QString()),
        target.filePath(QStringLiteral("fallback.png")));
    return ok ? 0 : 1;
}
