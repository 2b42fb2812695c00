/*
 * Checks that one copy of the program runs at a time and that a later start hands its request to
 * the running copy, over the session bus or, without one, through a lock file and a socket in a
 * private folder. Where a real exit or kill matters, the other copy is a child process that runs
 * one of the roles below and gets its identifier from the environment. Elsewhere it is a second
 * SingleInstance in this process. Where requests are expected, a test claims first, then sets the
 * handler, and RequestLog collects what arrives while the test keeps the event loop running.
 */
#include "ChildRole.h"
#include "session/InstanceBusObject.h"
#include "session/InstanceMessenger.h"
#include "session/InstanceRequest.h"
#include "session/InstanceSocketServer.h"
#include "session/SingleInstance.h"
#include "support/ScopedEnvironment.h"
#include "support/Waiting.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;
// Carries the identifier from the test to the child, so that both claim the same name.
const char *const kIdentifierVariable = "TILVANE_TEST_IDENTIFIER";

QString identifierFromEnvironment()
{
    return qEnvironmentVariable(kIdentifierVariable);
}

// The second start of the program: find the running copy, hand over and exit at once with 0;
// anything else fails the role.
bool handOverRole()
{
    SingleInstance instance(identifierFromEnvironment());
    // The hand-over is tried only after the claim has found another copy; a child that becomes the
    // primary one itself fails without sending anything.
    if (instance.claim() != SingleInstance::Claim::AlreadyRunning || !instance.handOver())
        return false;
    // No return statement follows, so the role relies on this call not coming back.
    ChildRoles::exitAtOnce(0);
}

// A copy that becomes the running one and then stays until it is killed.
bool claimAndStayRole()
{
    // The claim lives as long as this local object, so it must stay in scope while the event loop
    // runs.
    SingleInstance instance(identifierFromEnvironment());
    if (instance.claim() != SingleInstance::Claim::Primary)
        return false;
    std::fputs("claimed\n", stdout);
    // Output to a pipe is held back in a buffer, so without the flush the waiting test would not
    // see the word while the event loop runs.
    std::fflush(stdout);
    QCoreApplication::exec();
    return true;
}

// Initialising this constant installs the roles before main() takes over. The names must match
// those given to ChildRoles::start(). Nothing reads the pointer afterwards, hence the attribute.
[[maybe_unused]] const auto *const roles = ChildRoles::install({
    {QStringLiteral("hand-over"), handOverRole},
    {QStringLiteral("claim-and-stay"), claimAndStayRole},
});

// Holds the identifier alone; nothing is copied from the environment of the test process.
QProcessEnvironment identifierEnvironment(const QString &identifier)
{
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kIdentifierVariable), identifier);
    return environment;
}

// Waits with the event loop running, because the copy that the child talks to may live in this
// process and could not answer during a blocking wait. Gives false if the child is still there at
// the deadline.
bool waitForExit(QProcess &child)
{
    return QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, kDeadlineMs);
}

// Records the requests that reach the running copy.
struct RequestLog
{
    // The handler keeps a pointer to this log, so the log has to outlive the instance it is given
    // to. As a member of the fixture it outlives the instances that are local to a test.
    SingleInstance::Handler handler()
    {
        return [this](InstanceRequest request) { received.append(request); };
    }
    // Waits for at least this many requests. A surplus one does not fail here, so callers compare
    // the whole list afterwards.
    bool waitFor(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return received.size() >= count; }, kDeadlineMs);
    }
    // In order of arrival, duplicates included.
    QList<InstanceRequest> received;
};

// Starts the program a second time in its own process: it must exit 0 at once, and the
// running copy must have been asked to show and come to the front, nothing else.
void expectSecondStartHandsOver(const QProcessEnvironment &environment, RequestLog &log)
{
    const auto second = ChildRoles::start(QStringLiteral("hand-over"), environment);
    // The exit status and code mean something only once the process has ended, so the check stops
    // here if it has not.
    ASSERT_TRUE(waitForExit(*second)) << "the second start did not end";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardOutput().toStdString()
                                     << second->readAllStandardError().toStdString();
    // The child can be gone before its requests have been handled here, so they get a wait of
    // their own.
    ASSERT_TRUE(log.waitFor(2));
    // The order counts too: Show has to arrive before Activate.
    EXPECT_EQ(log.received, (QList<InstanceRequest> {InstanceRequest::Show, InstanceRequest::Activate}));
}

// The other copy talks through a second connection with its own unique name, so the bus sees two
// separate peers although both live in one process.
class SingleInstanceOnTheBus : public ::testing::Test
{
protected:
    // Skipping here keeps the test body from running at all, so a missing bus is not counted as a
    // failure.
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run the suite with scripts/run-tests)";
    }

    // Qt keeps named connections in a table of its own, so destroying the member would not close
    // this one, and the next test would get it again under the same name. Tests that never asked
    // for it have nothing to close.
    void TearDown() override
    {
        if (otherCopyBus)
            QDBusConnection::disconnectFromBus(QStringLiteral("other-copy"));
    }

    // A connection of its own, as another process would have.
    QDBusConnection otherCopy()
    {
        if (!otherCopyBus)
            otherCopyBus
                = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other-copy"));
        return *otherCopyBus;
    }

    // Calls on the other connection and waits with the event loop running, since the called
    // object lives in this process.
    QDBusMessage callFromOtherCopy(const QDBusMessage &call)
    {
        QDBusPendingCall pending = otherCopy().asyncCall(call, kDeadlineMs);
        // The extra second lets the call's own timeout strike first, so a missing answer normally
        // ends as an error reply. The result of the wait can be dropped because the callers check
        // the type of the reply, and an unfinished call has neither of the types they accept.
        static_cast<void>(QTest::qWaitFor([&] { return pending.isFinished(); }, kDeadlineMs + 1000));
        return pending.reply();
    }

    // Empty until otherCopy() is first called; QDBusConnection has no default constructor, so a
    // plain member could not wait like this.
    std::optional<QDBusConnection> otherCopyBus;
    RequestLog log;
};

TEST_F(SingleInstanceOnTheBus, ASecondStartHandsOverAndExitsZero)
{
    const QString identifier = QStringLiteral("local.vantor.tilvane.test.HandOver");
    SingleInstance running(identifier);
    ASSERT_EQ(running.claim(), SingleInstance::Claim::Primary);
    // Set before the child starts, so that its requests find the handler in place.
    running.setHandler(log.handler());

    expectSecondStartHandsOver(identifierEnvironment(identifier), log);
}

TEST_F(SingleInstanceOnTheBus, TheNameIsTheBundleIdentifierAndFreedWhenTheCopyEnds)
{
    const QString identifier = QStringLiteral("local.vantor.tilvane.test.NameLifetime");
    auto running = std::make_unique<SingleInstance>(identifier);
    ASSERT_EQ(running->claim(), SingleInstance::Claim::Primary);
    // Asked through the other connection, so the answer tells what the bus knows and not what the
    // first copy believes.
    EXPECT_TRUE(otherCopy().interface()->isServiceRegistered(identifier).value());

    SingleInstance second(identifier, otherCopy());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::AlreadyRunning);

    // The name has to be given up with the object, although the process and its bus connection
    // live on.
    running.reset();
    // The second copy is still alive here. Had its failed claim queued for the name, the bus would
    // now pass the name on to it, and this wait would run out.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !otherCopy().interface()->isServiceRegistered(identifier).value(); }, kDeadlineMs));
    SingleInstance third(identifier, otherCopy());
    EXPECT_EQ(third.claim(), SingleInstance::Claim::Primary);
}

TEST_F(SingleInstanceOnTheBus, EveryRequestReachesTheHandler)
{
    const QString identifier = QStringLiteral("local.vantor.tilvane.test.Requests");
    SingleInstance running(identifier);
    ASSERT_EQ(running.claim(), SingleInstance::Claim::Primary);
    running.setHandler(log.handler());

    // The list comes from InstanceRequests itself, so a request added there is tested here without
    // a change.
    for (const InstanceRequest request : InstanceRequests::all()) {
        SCOPED_TRACE(InstanceRequests::toString(request).toStdString());
        // Emptied each round, so that the wait and the comparison below concern this request
        // alone.
        log.received.clear();
        EXPECT_TRUE(InstanceMessenger::send(identifier, request, otherCopy()));
        ASSERT_TRUE(log.waitFor(1));
        EXPECT_EQ(log.received, QList<InstanceRequest> {request});
    }
}

// No instance claims this identifier, so the sender has to learn from the return value that nobody
// took the request.
TEST_F(SingleInstanceOnTheBus, NothingIsSentWhenNoCopyRuns)
{
    EXPECT_FALSE(InstanceMessenger::send(QStringLiteral("local.vantor.tilvane.test.NobodyHere"),
        InstanceRequest::HideForOtherInstance, otherCopy()));
}

// Methods, signals and properties of one interface in introspection data.
struct IntrospectedInterface
{
    QStringList methods;
    // Counts the arguments of methods and signals together, ingoing and outgoing, so zero rules
    // out all of them.
    int arguments = 0;
    int signalsAndProperties = 0;
};

// Goes through the XML once and books each element under the interface opened last, which is
// enough because methods, signals and properties are nested in their interface. An interface with
// one method that takes two arguments gives one name in the methods and an argument count of 2.
QMap<QString, IntrospectedInterface> parseIntrospection(const QString &xml)
{
    QMap<QString, IntrospectedInterface> interfaces;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = reader.name();
        // Empty for an element without a name, such as an unnamed argument, which is still
        // counted.
        const QString name = reader.attributes().value(QStringLiteral("name")).toString();
        if (element == u"interface") {
            current = name;
            // Access by key creates the entry, so an interface without members appears in the
            // result too.
            interfaces[current];
        } else if (element == u"method") {
            interfaces[current].methods.append(name);
        } else if (element == u"arg") {
            ++interfaces[current].arguments;
        } else if (element == u"signal" || element == u"property") {
            ++interfaces[current].signalsAndProperties;
        }
    }
    // The loop also ends at a syntax error, so broken XML is noticed only here; what was read up
    // to then is still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return interfaces;
}

TEST_F(SingleInstanceOnTheBus, TheExportedInterfaceHasOnlyArgumentFreeMethods)
{
    const QString identifier = QStringLiteral("local.vantor.tilvane.test.Introspection");
    SingleInstance running(identifier);
    ASSERT_EQ(running.claim(), SingleInstance::Claim::Primary);

    const QDBusMessage reply
        = callFromOtherCopy(QDBusMessage::createMethodCall(identifier, InstanceBusObject::objectPath(),
            QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QMap<QString, IntrospectedInterface> interfaces
        = parseIntrospection(reply.arguments().value(0).toString());

    ASSERT_TRUE(interfaces.contains(InstanceBusObject::interfaceName()));
    const IntrospectedInterface &instance = interfaces.value(InstanceBusObject::interfaceName());
    // Sorted because the order in the introspection data does not matter; the expected names below
    // must therefore stay in alphabetical order.
    QStringList methods = instance.methods;
    methods.sort();
    EXPECT_EQ(methods,
        (QStringList {QStringLiteral("Activate"), QStringLiteral("HideForOtherInstance"),
            QStringLiteral("OpenSettings"), QStringLiteral("Reopen"), QStringLiteral("Show")}));
    EXPECT_EQ(instance.arguments, 0);
    EXPECT_EQ(instance.signalsAndProperties, 0);
    // Besides it only the bus's own standard interfaces.
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it) {
        if (it.key() == InstanceBusObject::interfaceName())
            continue;
        EXPECT_TRUE(it.key().startsWith(QStringLiteral("org.freedesktop.DBus."))) << it.key().toStdString();
    }
}

TEST_F(SingleInstanceOnTheBus, CallsWithArgumentsOrUnknownNamesAreRefused)
{
    const QString identifier = QStringLiteral("local.vantor.tilvane.test.Refusals");
    SingleInstance running(identifier);
    ASSERT_EQ(running.claim(), SingleInstance::Claim::Primary);
    running.setHandler(log.handler());

    // A call has to match in name and in arguments. Show with a string is therefore as unknown as
    // Quit, and the same error is expected for each row.
    const struct
    {
        const char *name;
        QString method;
        QVariantList arguments;
    } rows[] = {
        {"Show with a text", QStringLiteral("Show"), {QStringLiteral("/etc/passwd")}},
        {"Activate with a number", QStringLiteral("Activate"), {42}},
        {"an unknown method", QStringLiteral("Quit"), {}},
        {"a slot inherited from QObject", QStringLiteral("deleteLater"), {}},
        {"lower-case name", QStringLiteral("show"), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QDBusMessage call = QDBusMessage::createMethodCall(
            identifier, InstanceBusObject::objectPath(), InstanceBusObject::interfaceName(), row.method);
        call.setArguments(row.arguments);
        const QDBusMessage reply = callFromOtherCopy(call);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }
    // A plain call afterwards still works, and is the only one that arrived.
    EXPECT_TRUE(InstanceMessenger::send(identifier, InstanceRequest::Show, otherCopy()));
    ASSERT_TRUE(log.waitFor(1));
    // The log is not cleared in this test, so a refused call that had reached the handler would
    // stand before Show.
    EXPECT_EQ(log.received, QList<InstanceRequest> {InstanceRequest::Show});
}

TEST_F(SingleInstanceOnTheBus, AnIdentifierThatIsNoBusNameRunsUnguarded)
{
    // Each row breaks a rule for bus names: a slash, no dot, an empty part between two dots, a
    // leading digit, and no text at all.
    for (const QString &identifier : {QStringLiteral("local/vantor/tilvane"), QStringLiteral("tilvane"),
             QStringLiteral("local..tilvane"), QStringLiteral("1local.vantor"), QString()}) {
        SCOPED_TRACE(identifier.toStdString());
        SingleInstance first(identifier);
        // Both objects exist at the same time and both must be told Primary: without a usable name
        // the program starts unguarded instead of refusing to start.
        SingleInstance second(identifier, otherCopy());
        EXPECT_EQ(first.claim(), SingleInstance::Claim::Primary);
        EXPECT_EQ(second.claim(), SingleInstance::Claim::Primary);
    }
}

// Without a session bus: a private folder for the lock file and the socket.
class SingleInstanceWithoutABus : public ::testing::Test
{
protected:
    // No connection was ever opened under this name, so the result is a disconnected one. It leads
    // SingleInstance away from the bus even when the test run has one.
    static QDBusConnection noBus() { return QDBusConnection(QStringLiteral("not-connected")); }

    // A second process whose session bus address leads nowhere, with the private folder as
    // its runtime folder.
    QProcessEnvironment withoutBus(const QString &identifier) const
    {
        QProcessEnvironment environment = identifierEnvironment(identifier);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=%1/no-bus-here").arg(folder.path()));
        // The child's roles pass no folder to SingleInstance, so this variable is how the child
        // arrives at the same lock and socket as the test, which passes the folder directly.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        return environment;
    }

    // Created for its owner alone and removed with the fixture, so each test starts without a lock
    // or socket from another.
    QTemporaryDir folder;
    RequestLog log;
};

TEST_F(SingleInstanceWithoutABus, ASecondStartHandsOverThroughTheSocketAndExitsZero)
{
    const QString identifier = QStringLiteral("local.vantor.tilvane.test.SocketHandOver");
    SingleInstance running(identifier, noBus(), folder.path());
    ASSERT_EQ(running.claim(), SingleInstance::Claim::Primary);
    running.setHandler(log.handler());
    // The socket has to exist once claim() has returned, since a second start may come at any
    // moment after that.
    EXPECT_TRUE(QFileInfo(InstanceSocketServer::socketPath(folder.path(), identifier)).exists());

    expectSecondStartHandsOver(withoutBus(identifier), log);
}

TEST_F(SingleInstanceWithoutABus, AKilledCopyLeavesNoStaleLockOrSocket)
{
    const QString identifier = QStringLiteral("local.vantor.tilvane.test.KilledCopy");
    const auto first = ChildRoles::start(QStringLiteral("claim-and-stay"), withoutBus(identifier));
    // Each poll consumes what has arrived, which works because the child writes the word in one
    // flush. Once it is seen, the child holds the claim, and the next step cannot overtake it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return first->readAllStandardOutput().contains("claimed"); }, kDeadlineMs))
        << first->readAllStandardError().toStdString();

    SingleInstance whileItRuns(identifier, noBus(), folder.path());
    EXPECT_EQ(whileItRuns.claim(), SingleInstance::Claim::AlreadyRunning);

    first->kill(); // SIGKILL: no destructor removes anything
    ASSERT_TRUE(waitForExit(*first));
    // Proves that the kill did leave a socket behind; without it the claim below would not test a
    // stale one.
    ASSERT_TRUE(QFileInfo::exists(InstanceSocketServer::socketPath(folder.path(), identifier)));

    SingleInstance next(identifier, noBus(), folder.path());
    ASSERT_EQ(next.claim(), SingleInstance::Claim::Primary);
    next.setHandler(log.handler());
    SingleInstance another(identifier, noBus(), folder.path());
    ASSERT_EQ(another.claim(), SingleInstance::Claim::AlreadyRunning);
    // Shows that the new copy really listens at the old path and has not just won the lock.
    EXPECT_TRUE(another.handOver());
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.received, (QList<InstanceRequest> {InstanceRequest::Show, InstanceRequest::Activate}));
}

TEST_F(SingleInstanceWithoutABus, TheCopyThatEndsRemovesItsSocketAndFreesTheLock)
{
    const QString identifier = QStringLiteral("local.vantor.tilvane.test.CleanEnd");
    auto running = std::make_unique<SingleInstance>(identifier, noBus(), folder.path());
    ASSERT_EQ(running->claim(), SingleInstance::Claim::Primary);
    running.reset();

    // Checked without a wait, unlike the name on the bus: the file must be gone when the
    // destructor returns.
    EXPECT_FALSE(QFileInfo::exists(InstanceSocketServer::socketPath(folder.path(), identifier)));
    EXPECT_FALSE(InstanceMessenger::send(identifier, InstanceRequest::Show, noBus(), folder.path()));
    SingleInstance next(identifier, noBus(), folder.path());
    EXPECT_EQ(next.claim(), SingleInstance::Claim::Primary);
}

TEST_F(SingleInstanceWithoutABus, WithoutAPrivateFolderTheProgramStillStarts)
{
    const QString shared = folder.path() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    // Everyone outside the group may write here, so the folder cannot count as private.
    ASSERT_TRUE(QFile::setPermissions(shared,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther));
    ScopedEnvironment environment;
    // The instance below gets neither a bus nor a folder, so it has to look for one itself, and
    // both variables lead it to the shared folder.
    environment.set("XDG_RUNTIME_DIR", shared).set("TMPDIR", shared);
    // Someone else's name in the temporary folder: a link where the private folder would go.
    ASSERT_TRUE(QFile::link(folder.path(), shared + QStringLiteral("/tilvane-runtime-%1").arg(::getuid())));

    SingleInstance running(QStringLiteral("local.vantor.tilvane.test.NoFolder"), noBus());
    EXPECT_EQ(running.claim(), SingleInstance::Claim::Primary);
    // The one entry is the link made above; a second would be a lock or socket placed in the
    // shared folder. QDir::System is needed because sockets are otherwise left out of the listing.
    EXPECT_TRUE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size() == 1);
    // The link points to this folder, so a lock file here would mean that the link had been
    // followed.
    EXPECT_TRUE(QDir(folder.path()).entryList(QStringList {QStringLiteral("*.lock")}).isEmpty());
}

} // namespace
