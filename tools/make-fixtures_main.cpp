/*
 * Parses the command line, then takes one of two paths. With --tree it leaves the work to
 * SampleApps::writeBundleTree(); otherwise it writes a fixed set of four bundles and two desktop
 * entries, covering XML and binary lists, both icon formats, translated names and a list cut
 * short. The exit code is 1 when something could not be written, and 2 for a bad count or a wrong
 * number of folders.
 */
#include "SampleApps.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

// Fills a folder with sample applications:
//   make-fixtures <folder>                 a small varied set (bundles and desktop entries)
//   make-fixtures --tree 5000 <folder>     5,000 bundles in nested folders
int main(int argc, char **argv)
{
    // Has to precede the QGuiApplication, which chooses its platform plugin when constructed. The
    // icons need no display, and a platform set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes sample .app bundles and desktop entries."));
    parser.addHelpOption();
    QCommandLineOption tree(QStringLiteral("tree"),
        QStringLiteral("Write <count> bundles in nested folders."), QStringLiteral("count"));
    QCommandLineOption icons(QStringLiteral("icons"), QStringLiteral("Give the tree's bundles icons."));
    parser.addOption(tree);
    parser.addOption(icons);
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where to write."));
    parser.process(app);
    // showHelp() ends the process, so exactly one argument is left for constFirst() below.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QString folder = parser.positionalArguments().constFirst();

    if (parser.isSet(tree)) {
        bool ok = false;
        const int count = parser.value(tree).toInt(&ok);
        // Text and numbers too large for an int clear `ok`. A count of 0 is accepted and writes no
        // bundles.
        if (!ok || count < 0) {
            std::fprintf(stderr, "make-fixtures: --tree needs a count\n");
            return 2;
        }
        // --icons matters here alone; the fixed set below chooses its own icons.
        const QStringList written = SampleApps::writeBundleTree(folder, count, 50, parser.isSet(icons));
        std::printf("%lld bundles written\n", static_cast<long long>(written.size()));
        return written.size() == count ? 0 : 1;
    }

    using SampleApps::BundleSpec;
    using SampleApps::IconFormat;
    // What the lambda leaves alone keeps the defaults of BundleSpec: an XML list and an ICNS icon.
    auto bundle = [](const QString &path, const QString &name, const QString &identifier) {
        BundleSpec spec;
        spec.path = path;
        spec.info = SampleApps::standardInfo(name, identifier);
        return spec;
    };
    QList<BundleSpec> bundles;
    bundles.append(bundle(QStringLiteral("Applications/Notes.app"), QStringLiteral("Notes"),
        QStringLiteral("org.example.notes")));
    BundleSpec binary = bundle(QStringLiteral("Applications/Vendor/Mail.app"), QStringLiteral("Mail"),
        QStringLiteral("org.example.mail"));
    binary.format = PropertyList::Format::Binary;
    binary.icon = IconFormat::Png;
    bundles.append(binary);
    BundleSpec localized = bundle(QStringLiteral("Applications/Calculator.app"), QStringLiteral("Calculator"),
        QStringLiteral("org.example.calc"));
    localized.localizedInfo.insert(
        QStringLiteral("zh-Hans"), {{QStringLiteral("CFBundleDisplayName"), QStringLiteral("计算器")}});
    bundles.append(localized);
    BundleSpec broken;
    broken.path = QStringLiteral("Applications/Broken.app");
    // The text ends inside an open element. As `info` stays empty, this bundle gets no executable,
    // but the default icon is still written.
    broken.rawInfoPlist = QByteArray("<?xml version=\"1.0\"?><plist><dict><key>");
    bundles.append(broken);

    int failures = 0;
    // An empty path adds 1, and the loop goes on, so one failed bundle does not keep the others
    // from being written.
    for (const BundleSpec &spec : std::as_const(bundles))
        failures += SampleApps::writeBundle(folder, spec).isEmpty();

    SampleApps::DesktopEntrySpec editor;
    editor.fileName = QStringLiteral("applications/org.example.Editor.desktop");
    editor.name = QStringLiteral("Editor");
    editor.localizedNames.insert(QStringLiteral("zh_CN"), QStringLiteral("编辑器"));
    editor.categories = {QStringLiteral("Utility"), QStringLiteral("TextEditor")};
    SampleApps::DesktopEntrySpec monitor;
    // The subfolder becomes part of the desktop-file id, which is vendor-monitor.desktop.
    monitor.fileName = QStringLiteral("applications/vendor/monitor.desktop");
    monitor.name = QStringLiteral("System Monitor");
    monitor.categories = {QStringLiteral("System"), QStringLiteral("Monitor")};
    for (const auto &entry : {editor, monitor})
        failures += SampleApps::writeDesktopEntry(folder, entry).isEmpty();

    if (failures)
        std::fprintf(stderr, "make-fixtures: %d item(s) could not be written\n", failures);
    return failures ? 1 : 0;
}
