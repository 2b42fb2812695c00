/*
 * Builds a throwaway desktop for end-to-end tests: a folder with its own home, a virtual X server,
 * a message bus and, when asked for, an Xfce window manager and panel. The constructor brings them
 * up in that order, since later steps use the display and the bus address that earlier ones
 * stored; the first failure stops it and leaves its reason in m_error. Programs started afterwards
 * get an environment composed around these parts. Tests act through xdotool, observe the screen
 * over one X connection, and poll with waitUntil until the program has caught up.
 */
#include "support/TestDesktop.h"

#include "FixtureFiles.h"
#include "SampleApps.h"
#include "TestPrograms.h"
#include "support/PrivateBus.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

// The program's data folder inside XDG_DATA_HOME.
const QString kDataFolderName = QStringLiteral("Tilvane-Corvel版");

// Reads one line a starting helper writes on its standard output.
QString readFirstLine(QProcess &process, int deadlineMs)
{
    // One deadline covers all reads, so a helper that writes in small pieces cannot stretch the
    // wait. Output after the first newline that came in the same read is dropped.
    QDeadlineTimer deadline(deadlineMs);
    QByteArray line;
    while (!line.contains('\n') && !deadline.hasExpired()) {
        if (!process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        line += process.readAllStandardOutput();
    }
    // Without a newline indexOf() gives -1 and left() an empty array, so a line cut short by the
    // deadline or by the helper's exit reads as empty, which callers take as a failed start.
    return QString::fromUtf8(line.left(line.indexOf('\n'))).trimmed();
}

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Replies from xcb are allocated with malloc and belong to the caller, hence free() as the
// deleter. A null reply is fine to wrap: callers test the pointer before they read from it.
template <typename Reply> ReplyPointer<Reply> own(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// Asks first and kills after five seconds, so that a helper can tidy up but a hung one cannot
// block the tests for long. Null and finished processes are skipped, which lets the destructor
// call it after a start that stopped halfway.
void endProcess(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

} // namespace

// -------------------------------------------------------------------------------------
// Program
// -------------------------------------------------------------------------------------

TestDesktop::Program::Program(std::unique_ptr<QProcess> process)
    : m_process(std::move(process))
{ }

TestDesktop::Program::~Program()
{
    // A program under test is killed outright, unlike the desktop's helpers: a test that wants an
    // orderly exit has to cause it and wait for it before letting go of the object.
    if (isRunning()) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool TestDesktop::Program::waitForExit(int deadlineMs)
{
    // Polls through the event loop, which is also how QProcess learns that its child has ended.
    return waitUntil([this] { return !isRunning(); }, deadlineMs);
}

int TestDesktop::Program::exitCode() const
{
    // An exit code on Unix lies between 0 and 255, so -1 cannot be mistaken for one. It covers
    // both a program still running and one ended by a signal.
    if (isRunning() || m_process->exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process->exitCode();
}

bool TestDesktop::Program::signal(int signal)
{
    // The check comes first because kill() takes a pid of 0 as the caller's whole process group,
    // which would hit the tests themselves.
    return isRunning() && ::kill(pid_t(pid()), signal) == 0;
}

QString TestDesktop::Program::output()
{
    // readAll() empties the process's buffer, so what was read is kept and each call answers
    // everything since the start. Bytes are collected and decoded as a whole, so a character split
    // between two reads still comes out right.
    m_output += m_process->readAll();
    return QString::fromUtf8(m_output);
}

// -------------------------------------------------------------------------------------
// The desktop
// -------------------------------------------------------------------------------------

QString TestDesktop::programPath()
{
    return QStringLiteral(TILVANE_PROGRAM_PATH);
}

QString TestDesktop::bundleResources()
{
    return QFileInfo(programPath()).absolutePath() + QStringLiteral("/../Resources");
}

std::optional<QString> TestDesktop::skipReason()
{
    // The tools a plain desktop needs; those for the Xfce one have a check of their own in
    // windowManagerSkipReason().
    for (const char *tool : {"Xvfb", "xdotool", "dbus-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/install-deps installs it)")
                .arg(QLatin1String(tool));
    }
    if (!QFileInfo(programPath()).isExecutable())
        return QStringLiteral("the program is not built at %1").arg(programPath());
    return std::nullopt;
}

TestDesktop::TestDesktop()
    : TestDesktop(Options())
{ }

TestDesktop::TestDesktop(const Options &options)
    : m_folder(QDir::tempPath() + QStringLiteral("/tilvane-desktop-XXXXXX"))
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    for (const char *folder : {"home/Applications", "home/.local/share", "home/.config", "home/.cache",
             "home/.local/state", "system-data", "runtime", "bus"})
        QDir().mkpath(m_folder.filePath(QString::fromLatin1(folder)));
    // A runtime folder has to be its owner's alone: the XDG base directory specification asks for
    // mode 0700, and Qt complains about anything wider.
    QFile::setPermissions(
        m_folder.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The chain stops at the first step that fails, and that step has already set m_error. Both
    // ways of getting a top strip need the X connection; the Xfce one also needs the bus address,
    // so neither can move ahead.
    if (copyBundle() && startServer(options) && startBus())
        options.xfceDesktop ? startXfceDesktop(options) : reserveTopPanel(options);
}

bool TestDesktop::copyBundle()
{
    // The executable (most of the bundle's size) is linked, not copied, where the file system
    // allows: nothing writes it while it runs. The rest is copied, so that what the program
    // writes into its bundle lands in the copy only.
    const QDir built(QDir::cleanPath(QFileInfo(programPath()).absolutePath() + QStringLiteral("/../..")));
    // The copy keeps the bundle folder's own name: a program at
    // <build>/Some.app/Contents/MacOS/some is copied to <folder>/Some.app.
    const QString copy = m_folder.filePath(built.dirName());
    QDirIterator entries(
        built.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    bool copied = QDir().mkpath(copy);
    // A failed step ends the loop, so that a partly copied bundle is reported rather than started.
    while (copied && entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        const QString target = copy + u'/' + built.relativeFilePath(entry.filePath());
        if (entry.isDir() && !entry.isSymLink())
            copied = QDir().mkpath(target);
        else if (entry.canonicalFilePath() == QFileInfo(programPath()).canonicalFilePath())
            copied = ::link(QFile::encodeName(entry.filePath()).constData(),
                         QFile::encodeName(target).constData())
                    == 0
                || QFile::copy(entry.filePath(), target);
        else
            copied = QFile::copy(entry.filePath(), target);
    }
    if (!copied) {
        m_error = QStringLiteral("cannot copy the bundle %1 to %2").arg(built.path(), copy);
        return false;
    }
    // The same relative path inside the copy, such as Contents/MacOS/some, so that start() runs
    // the copy and the program finds its resources beside it.
    m_program = copy + u'/' + built.relativeFilePath(programPath());
    return true;
}

TestDesktop::~TestDesktop()
{
    // Ends the parts in the reverse of the order they came up: the tests' own X connection, the
    // session's processes from last to first, then the bus and the server they depend on. A
    // connection that failed is closed here too, as xcb_connect() answers an object even then.
    if (m_connection)
        xcb_disconnect(m_connection);
    for (auto it = m_session.rbegin(); it != m_session.rend(); ++it)
        endProcess(it->get());
    endProcess(m_bus.get());
    endProcess(m_server.get());
}

bool TestDesktop::startServer(const Options &options)
{
    m_screen = options.screen;
    m_server = std::make_unique<QProcess>();
    // The display number is read from standard output, so the server's messages must stay out of
    // it; they are kept apart for the error text.
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd: the server picks a free display number and writes it on its standard output.
    m_server->start(QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(m_screen.width()).arg(m_screen.height()),
            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    const QString number = readFirstLine(*m_server, kDeadlineMs);
    // The conversion serves as a check alone: an empty or garbled line means that no server came
    // up. The text itself is used below, so 99 becomes the display :99.
    bool ok = false;
    number.toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb did not start: %1")
                      .arg(QString::fromUtf8(m_server->readAllStandardError()));
        return false;
    }
    m_display = u':' + number;
    m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        m_error = QStringLiteral("cannot connect to %1").arg(m_display);
        return false;
    }
    // Xvfb was given one screen, so the first root is the root of everything the tests look at.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    return true;
}

bool TestDesktop::startBus()
{
    // A bus that only routes messages: no service is started on demand, so nothing of the
    // machine's desktop (portals, keyrings) joins the test's bus.
    const QString configuration = m_folder.filePath(QStringLiteral("bus.conf"));
    // Without a services folder the configuration names none, which is what keeps this bus from
    // starting anything.
    if (!writeFixtureFile(
            configuration, PrivateBus::configuration(m_folder.filePath(QStringLiteral("bus"))))) {
        m_error = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    m_bus = std::make_unique<QProcess>();
    m_bus->setProcessChannelMode(QProcess::SeparateChannels);
    m_bus->start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // The daemon prints its address once it listens, so this line also tells that programs can
    // connect. They receive it through environment().
    m_busAddress = readFirstLine(*m_bus, kDeadlineMs);
    if (m_busAddress.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon did not start: %1")
                      .arg(QString::fromUtf8(m_bus->readAllStandardError()));
        return false;
    }
    return true;
}

namespace {

// Named by its full path because the daemon is not installed in a folder of PATH, so
// findExecutable() would miss it.
const QString kXfconfDaemon = QStringLiteral("/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd");

// One panel along the top of the screen, `size` high, holding one expanding separator: the
// panel's settings as its own settings tool would write them (without them it asks the user
// how to set itself up).
QByteArray xfcePanelSettings(int size)
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<channel name=\"xfce4-panel\" version=\"1.0\">\n"
        "  <property name=\"configver\" type=\"int\" value=\"2\"/>\n"
        "  <property name=\"panels\" type=\"array\">\n"
        "    <value type=\"int\" value=\"1\"/>\n"
        "    <property name=\"panel-1\" type=\"empty\">\n"
        "      <property name=\"position\" type=\"string\" value=\"p=6;x=0;y=0\"/>\n"
        "      <property name=\"length\" type=\"uint\" value=\"100\"/>\n"
        "      <property name=\"position-locked\" type=\"bool\" value=\"true\"/>\n"
        "      <property name=\"size\" type=\"uint\" value=\"%1\"/>\n"
        "      <property name=\"plugin-ids\" type=\"array\"><value type=\"int\" value=\"1\"/></property>\n"
        "    </property>\n"
        "  </property>\n"
        "  <property name=\"plugins\" type=\"empty\">\n"
        "    <property name=\"plugin-1\" type=\"string\" value=\"separator\">\n"
        "      <property name=\"expand\" type=\"bool\" value=\"true\"/>\n"
        "    </property>\n"
        "  </property>\n"
        "</channel>\n")
        .arg(size)
        .toUtf8();
}

} // namespace

std::optional<QString> TestDesktop::windowManagerSkipReason()
{
    // Asked in addition to skipReason() by tests that want the Xfce desktop; it leaves out the
    // tools checked there.
    for (const char *tool : {"xfwm4", "xfce4-panel"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/install-deps installs it)")
                .arg(QLatin1String(tool));
    }
    if (!QFileInfo(kXfconfDaemon).isExecutable())
        return QStringLiteral("xfconfd is not installed (scripts/install-deps installs it)");
    return std::nullopt;
}

bool TestDesktop::startXfceDesktop(const Options &options)
{
    // Written before any Xfce process starts, and under the folder that environment() gives as
    // XDG_CONFIG_HOME, so that the settings are there when the panel asks for them.
    if (!writeFixtureFile(
            home() + QStringLiteral("/.config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"),
            xfcePanelSettings(options.topPanelHeight))) {
        m_error = QStringLiteral("cannot write the panel's settings");
        return false;
    }
    // Needs the display and the bus address in place, since environment() hands both to the
    // process. The process joins m_session even when it did not start, so that its output can be
    // read for an error and the destructor deals with it in either case.
    const auto start = [this](const QString &program, const QStringList &arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setWorkingDirectory(home());
        process->start(program, arguments);
        const bool started = process->waitForStarted(kDeadlineMs);
        // Kept in starting order; the destructor goes through the list backwards, so the panel
        // ends before the window manager.
        m_session.push_back(std::move(process));
        return started;
    };
    // The panel reads its settings through the daemon, which this bus does not start by itself.
    if (!start(kXfconfDaemon, {}) || !start(QStringLiteral("xfwm4"), {QStringLiteral("--compositor=off")})) {
        m_error = QStringLiteral("the window manager did not start");
        return false;
    }
    // The panel goes up once the window manager manages the screen, which it announces with
    // the work area.
    if (!waitUntil([&] { return workArea().isValid(); })) {
        m_error = QStringLiteral("xfwm4 announced no work area");
        return false;
    }
    if (!start(QStringLiteral("xfce4-panel"), {})
        || !waitUntil([&] { return workArea().top() >= options.topPanelHeight; })) {
        m_error = QStringLiteral("the panel reserved no strip: %1")
                      .arg(QString::fromUtf8(m_session.back()->readAll()));
        return false;
    }
    return true;
}

// Answers an invalid rectangle while nothing has announced a work area, which startXfceDesktop()
// uses to tell whether the window manager is up.
QRect TestDesktop::workArea() const
{
    const char name[] = "_NET_WORKAREA";
    const auto atom = own(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_NONE)
        return {};
    const auto area = own(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, m_root, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!area || area->format != 32 || xcb_get_property_value_length(area.get()) < 16)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(area.get()));
    return QRect(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
}

// Stands in for a window manager: it writes the work area on the root window itself, so that a
// program sees a reserved strip without any panel running. A height of 0 or less leaves the
// property unset.
bool TestDesktop::reserveTopPanel(const Options &options)
{
    if (options.topPanelHeight <= 0)
        return true;
    const char name[] = "_NET_WORKAREA";
    const auto atom = own(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr));
    if (!atom) {
        m_error = QStringLiteral("cannot name _NET_WORKAREA");
        return false;
    }
    // The strip comes off the top: a screen of 1280 by 800 with a panel of 30 gives 0, 30, 1280,
    // 770.
    const quint32 area[4] = {0, quint32(options.topPanelHeight), quint32(m_screen.width()),
        quint32(m_screen.height() - options.topPanelHeight)};
    xcb_change_property(
        m_connection, XCB_PROP_MODE_REPLACE, m_root, atom->atom, XCB_ATOM_CARDINAL, 32, 4, area);
    // No reply is awaited here, so without the flush the request could stay in the connection's
    // buffer while the program already reads the property.
    xcb_flush(m_connection);
    return true;
}

QString TestDesktop::home() const
{
    return m_folder.filePath(QStringLiteral("home"));
}

QString TestDesktop::applicationsFolder() const
{
    return home() + QStringLiteral("/Applications");
}

QString TestDesktop::dataFolder() const
{
    return home() + QStringLiteral("/.local/share/") + kDataFolderName;
}

QString TestDesktop::layoutFile() const
{
    return dataFolder() + QStringLiteral("/layout.json");
}

// Answers the bundle's path, or an empty string if either writing step fails. The script is the
// body alone; the shell line is put before it.
QString TestDesktop::addApplication(const QString &name, const QByteArray &script)
{
    SampleApps::BundleSpec spec;
    spec.path = name + QStringLiteral(".app");
    // Spaces are removed from a copy, as remove() changes the string it is called on: "My App"
    // gives org.example.MyApp here and Contents/MacOS/MyApp below.
    spec.info = SampleApps::standardInfo(name, QStringLiteral("org.example.") + QString(name).remove(u' '));
    const QString bundle = SampleApps::writeBundle(applicationsFolder(), spec);
    if (bundle.isEmpty())
        return {};
    const QString executable = bundle + QStringLiteral("/Contents/MacOS/") + QString(name).remove(u' ');
    if (!writeFixtureFile(
            executable, "#!/bin/sh\n" + script, QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return {};
    return bundle;
}

QString TestDesktop::addApplicationWritingMarker(const QString &name)
{
    const QString marker = home() + QStringLiteral("/started-") + QString(name).remove(u' ');
    // Written under another name and renamed, so that a waiter never sees a half-written file.
    const QByteArray script = "echo started > \"" + QFile::encodeName(marker) + ".part\" && mv \""
        + QFile::encodeName(marker) + ".part\" \"" + QFile::encodeName(marker) + "\"\n";
    // Answers the marker's path for waitForFile(), not the bundle's. "My App" leaves its marker at
    // started-MyApp in the home folder.
    return addApplication(name, script).isEmpty() ? QString() : marker;
}

bool TestDesktop::writePreferences(const QVariantMap &preferences)
{
    // A complete layout file whose other parts are empty, so the preferences are all it carries;
    // layout contents that a test wrote to the same path do not survive in it.
    const QJsonObject layout {{QStringLiteral("items"), QJsonArray()},
        {QStringLiteral("hidden"), QJsonArray()}, {QStringLiteral("aliases"), QJsonObject()},
        {QStringLiteral("preferences"), QJsonObject::fromVariantMap(preferences)}};
    return writeFixtureFile(layoutFile(), QJsonDocument(layout).toJson());
}

QProcessEnvironment TestDesktop::environment() const
{
    // Starts empty instead of from the tests' own environment, so a variable of the machine
    // reaches a program only if it is named here. PATH is the one value taken over, because the
    // programs and tools must still be found.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home() + QStringLiteral("/.local/state"));
    // Keeps the machine's own application entries out of the program's catalogue.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_folder.filePath(QStringLiteral("system-data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("TMPDIR"), m_folder.path());
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // Holds Qt to the X server of this desktop, whatever platform it would pick by itself.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

std::unique_ptr<TestDesktop::Program> TestDesktop::start(
    const QStringList &arguments, const QProcessEnvironment &extra)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = this->environment();
    // Inserted last, so a test's values win over the desktop's for the same variable.
    environment.insert(extra);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setWorkingDirectory(home());
    process->start(m_program, arguments);
    process->waitForStarted(kDeadlineMs);
    // A Program comes back even if the start failed or timed out, never null; a caller has to ask
    // the object whether it runs. Its two output channels are merged, so output() includes error
    // messages.
    return std::make_unique<Program>(std::move(process));
}

bool TestDesktop::xdotool(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xdotool"), arguments);
    // True says that xdotool has sent its events, not that the program has handled them; a test
    // still has to wait for the effect.
    return process.waitForFinished(kDeadlineMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

bool TestDesktop::key(const QString &keys) const
{
    // Modifiers that are held down are released for the stroke, so that one left over from an
    // earlier step does not turn it into another shortcut.
    return xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

bool TestDesktop::type(const QString &text) const
{
    // The delay is in milliseconds between keystrokes, so a text of 10 characters takes a good
    // half second.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

bool TestDesktop::click(QPoint position) const
{
    // Moving and clicking are one command, so no other call of this class can move the pointer in
    // between. Button 1 is the left one.
    return xdotool({QStringLiteral("mousemove"), QString::number(position.x()), QString::number(position.y()),
        QStringLiteral("click"), QStringLiteral("1")});
}

std::optional<TestDesktop::Window> TestDesktop::describe(quint32 window) const
{
    const auto attributes = own(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    const auto geometry
        = own(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // A window can be destroyed between being listed and being asked about; the server then
    // answers with errors, and the window counts as absent.
    if (!attributes || !geometry)
        return std::nullopt;
    const auto translated = own(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));

    Window description;
    description.id = window;
    description.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    // A window's geometry is relative to its parent, which under a window manager is a frame.
    // Translating its origin to the root gives the place on the screen that click() and
    // screenshot() use; the raw position is the fallback.
    description.geometry = QRect(translated ? translated->dst_x : geometry->x,
        translated ? translated->dst_y : geometry->y, geometry->width, geometry->height);
    // _NET_WM_NAME (UTF-8) when set, else WM_NAME.
    const char netName[] = "_NET_WM_NAME";
    const char utf8[] = "UTF8_STRING";
    const auto nameAtom = own(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, sizeof netName - 1, netName), nullptr));
    const auto utf8Atom = own(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, sizeof utf8 - 1, utf8), nullptr));
    // Tried in order until one has a value. A property that is absent or of another type comes
    // back with no value, so the loop moves on to the older name. The limit of 1024 counts units
    // of 32 bits, so up to 4096 bytes of title are read.
    for (const auto &[property, type] : {std::pair {nameAtom ? nameAtom->atom : xcb_atom_t(XCB_NONE),
                                             utf8Atom ? utf8Atom->atom : xcb_atom_t(XCB_NONE)},
             std::pair {xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
        if (property == XCB_NONE)
            continue;
        const auto name = own(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1024), nullptr));
        if (name && xcb_get_property_value_length(name.get()) > 0) {
            description.title
                = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name.get())),
                    xcb_get_property_value_length(name.get()));
            break;
        }
    }
    return description;
}

QList<TestDesktop::Window> TestDesktop::topLevelWindows() const
{
    QList<Window> found;
    if (!m_connection)
        return found;
    // Top-level windows are the root's children, or their children under a window manager's
    // frames; the root's children come bottom first.
    const auto tree = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return found;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // The outer window comes first and its children follow, so both a bare window and one
        // inside a frame are found. Deeper descendants are not looked at.
        QList<xcb_window_t> candidates {children[i]};
        const auto inner
            = own(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, children[i]), nullptr));
        if (inner) {
            const xcb_window_t *grandchildren = xcb_query_tree_children(inner.get());
            for (int j = 0; j < xcb_query_tree_children_length(inner.get()); ++j)
                candidates.append(grandchildren[j]);
        }
        for (const xcb_window_t candidate : candidates) {
            // Windows that vanished since the tree was read are left out; untitled and unmapped
            // ones stay in, for the callers to filter.
            if (const std::optional<Window> window = describe(candidate))
                found.append(*window);
        }
    }
    return found;
}

QList<TestDesktop::Window> TestDesktop::windows(const QString &title) const
{
    // Hidden windows count here too, and one title can give several; shownWindow() narrows this to
    // the first that is viewable.
    QList<Window> found;
    for (const Window &window : topLevelWindows()) {
        if (window.title == title)
            found.append(window);
    }
    return found;
}

QStringList TestDesktop::stackingOrder() const
{
    // Inherits the order of topLevelWindows(), so the last title belongs to the topmost window.
    // Viewable means mapped, not unobstructed: a fully covered window is still listed.
    QStringList titles;
    for (const Window &window : topLevelWindows()) {
        if (window.viewable && !window.title.isEmpty())
            titles.append(window.title);
    }
    return titles;
}

std::optional<TestDesktop::Window> TestDesktop::shownWindow(const QString &title) const
{
    for (const Window &window : windows(title)) {
        if (window.viewable)
            return window;
    }
    return std::nullopt;
}

bool TestDesktop::waitForWindowShown(const QString &title, int deadlineMs) const
{
    return waitUntil([&] { return shownWindow(title).has_value(); }, deadlineMs);
}

bool TestDesktop::waitForWindowGone(const QString &title, int deadlineMs) const
{
    return waitUntil([&] { return !shownWindow(title).has_value(); }, deadlineMs);
}

QString TestDesktop::focusedWindowTitle() const
{
    if (!m_connection)
        return {};
    const auto focus
        = own(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // Both are special values rather than windows: no focus at all, and focus that follows the
    // pointer.
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return {};
    // The title is that of the very window holding the focus. If a program gives the focus to an
    // untitled child window, the answer is empty.
    const std::optional<Window> window = describe(focus->focus);
    return window ? window->title : QString();
}

// Puts a window of another client beside the program's, for tests about focus and stacking. It
// belongs to the tests' connection, so the server removes it when the destructor disconnects.
// Without a connection the answer is 0, which is no window's id.
quint32 TestDesktop::openOtherWindow(const QString &title)
{
    if (!m_connection)
        return 0;
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 40, 40, 320, 200, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray name = title.toUtf8();
    // The title is stored as UTF-8 bytes, the way describe() decodes it, so that windows() finds
    // this window by the same text.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
        quint32(name.size()), name.constData());
    xcb_map_window(m_connection, window);
    // Sends the requests off but does not wait for them; the window may appear a moment after this
    // returns, so wait for it by its title.
    xcb_flush(m_connection);
    return window;
}

QImage TestDesktop::screenshot() const
{
    if (!m_connection)
        return {};
    const auto image = own(xcb_get_image_reply(m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0, quint16(m_screen.width()),
            quint16(m_screen.height()), ~0u),
        nullptr));
    if (!image || image->depth != 24)
        return {};
    const int length = xcb_get_image_data_length(image.get());
    // A shorter reply would let QImage read past its end; the rows are expected without padding,
    // at four bytes a pixel.
    if (length < m_screen.width() * m_screen.height() * 4)
        return {};
    // 24-bit depth comes as 32 bits per pixel, blue first: Qt's RGB32 on this byte order.
    return QImage(xcb_get_image_data(image.get()), m_screen.width(), m_screen.height(), m_screen.width() * 4,
        QImage::Format_RGB32)
        .copy();
}

QString TestDesktop::keepScreenshot(const QString &name) const
{
    // Pictures are kept only when the variable names a folder, which is created if needed.
    // Otherwise, and when there is no picture to save, the answer is empty.
    const QString folder = qEnvironmentVariable("TILVANE_TEST_SCREENSHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    return screenshot().save(file) ? file : QString();
}

bool TestDesktop::waitForPixel(
    QPoint position, const std::function<bool(QColor)> &condition, int deadlineMs) const
{
    return waitUntil(
        [&] {
            const QImage picture = screenshot();
            // valid() is false for a position outside the picture and for the null picture of a
            // failed screenshot, so either counts as not yet met and the wait goes on. Each try
            // fetches the whole screen anew.
            return picture.valid(position) && condition(picture.pixelColor(position));
        },
        deadlineMs);
}

bool TestDesktop::waitUntil(const std::function<bool()> &condition, int deadlineMs)
{
    // Events are processed between tries, so the tests' own processes and timers keep moving while
    // they wait. The condition can run many times and should therefore change nothing.
    return QTest::qWaitFor(condition, deadlineMs);
}

bool TestDesktop::waitForFile(const QString &path, int deadlineMs)
{
    // A missing file has size 0, so this waits for the file to exist and to have content. A fresh
    // QFileInfo on each try avoids reading a size it has cached.
    return waitUntil([&] { return QFileInfo(path).size() > 0; }, deadlineMs);
}
