/*
 * Exercises the socket server with real AF_UNIX datagrams: a raw sender writes to the path the
 * server listens on, and the server's callback appends the requests it accepts to a list that the
 * tests compare. The sender cannot tell a dropped datagram from an accepted one, so a check sends
 * a sentinel request last and waits for it; by then whatever went before it on the same socket has
 * been judged. Two further tests look at listening itself, with a path that does not fit a socket
 * address and a path where an ordinary file already lies.
 */
#include "platform/FileDescriptor.h"
#include "session/InstanceSocketServer.h"
#include "support/Waiting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int kDeadlineMs = TestWait::kDeadlineMs;

// A client that sends raw datagrams, optionally with credentials of its own choosing (which
// the kernel lets only root forge).
class DatagramSender
{
public:
    explicit DatagramSender(const QString &path)
        : m_fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        m_address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        // The copy is not bounded here, so the path must be shorter than sun_path. The fixture's
        // path has passed socketPath() and listen(), which refuse longer ones. The zeroed address
        // supplies the terminating null.
        std::memcpy(m_address.sun_path, encoded.constData(), size_t(encoded.size()));
    }

    bool send(const QByteArray &payload, std::optional<uid_t> claimedUser = std::nullopt)
    {
        // iovec has no const form; sendmsg only reads the payload, so dropping const changes
        // nothing.
        iovec part {const_cast<char *>(payload.constData()), size_t(payload.size())};
        // CMSG_FIRSTHDR hands out a cmsghdr pointer into this buffer, hence the alignment.
        // CMSG_SPACE counts the padding after the data, while the header's own length below uses
        // CMSG_LEN, which does not.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] {};
        msghdr message {};
        message.msg_name = &m_address;
        message.msg_namelen = sizeof m_address;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (claimedUser) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr *header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_CREDENTIALS;
            header->cmsg_len = CMSG_LEN(sizeof(ucred));
            const ucred credentials {::getpid(), *claimedUser, ::getgid()};
            std::memcpy(CMSG_DATA(header), &credentials, sizeof credentials);
        }
        // A datagram goes out whole or not at all. A refusal by the kernel gives -1 and so false,
        // while an empty payload gives 0 == 0 and counts as sent.
        return ::sendmsg(m_fd.get(), &message, 0) == payload.size();
    }

private:
    FileDescriptor m_fd;
    sockaddr_un m_address {};
};

class InstanceSocketServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = InstanceSocketServer::socketPath(folder.path(), QStringLiteral("local.vantor.tilvane.test"));
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(server.listen(path));
    }

    // Sends the sentinel and waits for it, so that everything sent earlier has been handled.
    void settle(DatagramSender &sender)
    {
        // No test expects this request for itself, so finding it at the end of the list cannot be
        // confused with a result. It is removed again to leave just what the test sent.
        ASSERT_TRUE(sender.send("HideForOtherInstance"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !received.isEmpty() && received.last() == InstanceRequest::HideForOtherInstance; },
            kDeadlineMs));
        received.removeLast();
    }

    QTemporaryDir folder;
    QString path;
    QList<InstanceRequest> received;
    // Declared last and so destroyed first: the callback appends to the list above, and the socket
    // lies in the temporary folder.
    InstanceSocketServer server {[this](InstanceRequest request) { received.append(request); }};
};

TEST_F(InstanceSocketServerTest, OnlyDatagramsThatAreExactlyARequestNameCount)
{
    // The zero row gives its length, 4 + 1 + 8 = 13 bytes, because a plain literal would end at
    // the zero and become a valid "Show".
    const struct
    {
        const char *name;
        QByteArray payload;
        std::optional<InstanceRequest> expected;
    } rows[] = {
        {"Show", "Show", InstanceRequest::Show},
        {"Activate", "Activate", InstanceRequest::Activate},
        {"Reopen", "Reopen", InstanceRequest::Reopen},
        {"OpenSettings", "OpenSettings", InstanceRequest::OpenSettings},
        {"lower case", "show", std::nullopt},
        {"trailing newline", "Show\n", std::nullopt},
        {"with an argument", "OpenSettings /tmp/x", std::nullopt},
        {"embedded zero", QByteArray("Show\0Activate", 13), std::nullopt},
        {"empty", "", std::nullopt},
        {"longer than any name", QByteArray(4096, 'S'), std::nullopt},
        {"a name after 64 bytes", QByteArray(64, ' ') + "Show", std::nullopt},
    };
    DatagramSender sender(path);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        received.clear();
        ASSERT_TRUE(sender.send(row.payload));
        settle(sender);
        EXPECT_EQ(
            received, row.expected ? QList<InstanceRequest> {*row.expected} : QList<InstanceRequest> {});
    }
}

TEST_F(InstanceSocketServerTest, DatagramsOfAnotherUserAreDropped)
{
    DatagramSender sender(path);
    // Where the kernel refuses the claimed user nothing was sent, and the test would pass without
    // having tested anything, so it is skipped.
    if (!sender.send("Show", uid_t(65534)))
        GTEST_SKIP() << "only root can send with another user's credentials";
    // The same kind of message with the sender's real user must get through. This shows that
    // "Show" was dropped for its user and not for carrying credentials.
    ASSERT_TRUE(sender.send("Reopen", ::getuid()));
    settle(sender);
    EXPECT_EQ(received, QList<InstanceRequest> {InstanceRequest::Reopen});
}

TEST_F(InstanceSocketServerTest, ASocketPathTooLongForTheAddressIsRefused)
{
    // 120 characters alone exceed the 108 bytes that Linux gives sun_path, however short the
    // temporary folder's path is.
    const QString deep = folder.path() + u'/' + QString(120, u'd');
    EXPECT_EQ(InstanceSocketServer::socketPath(deep, QStringLiteral("local.vantor.tilvane")), QString());
    InstanceSocketServer other([](InstanceRequest) {});
    EXPECT_FALSE(other.listen(deep + QStringLiteral("/x.socket")));
}

TEST_F(InstanceSocketServerTest, AFileThatIsNoSocketIsNeverReplaced)
{
    const QString file = folder.path() + QStringLiteral("/kept.socket");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("data");
    plain.close();
    InstanceSocketServer other([](InstanceRequest) {});
    // An existing path cannot be bound, so a server that cleared the path first would succeed here
    // and lose the file.
    EXPECT_FALSE(other.listen(file));
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace
