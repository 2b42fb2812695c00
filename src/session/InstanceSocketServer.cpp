/*
 * Receives request names as datagrams on a Unix socket and passes them to the sink. listen()
 * prepares the socket and starts a notifier, and receiveAll() empties the queue whenever that
 * fires. A datagram has to arrive whole, carry this user's id and spell a request name to reach
 * the sink. m_path is set only once bind() has succeeded, so the destructor unlinks no file that
 * this object did not create.
 */
#include "session/InstanceSocketServer.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Longer than any request name: a longer datagram arrives truncated and is dropped.
constexpr size_t kMaxDatagramBytes = 64;

// The credentials are attached by the kernel because listen() sets SO_PASSCRED; without that
// option no such header would arrive and every datagram would be dropped.
bool sentByThisUser(msghdr &message)
{
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS
            && header->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred credentials;
            std::memcpy(&credentials, CMSG_DATA(header), sizeof credentials);
            return credentials.uid == ::getuid();
        }
    }
    return false;
}

} // namespace

QString InstanceSocketServer::socketPath(const QString &folder, const QString &identifier)
{
    // Linux gives sun_path 108 bytes: an encoded path of 107 fits with its terminating zero, one
    // of 108 gives an empty string.
    const QString path = folder + u'/' + identifier + QStringLiteral(".socket");
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path)) ? path : QString();
}

InstanceSocketServer::InstanceSocketServer(Sink sink, QObject *parent)
    : QObject(parent)
    , m_sink(std::move(sink))
{ }

InstanceSocketServer::~InstanceSocketServer()
{
    m_notifier.reset();
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}

bool InstanceSocketServer::listen(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || encoded.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));

    FileDescriptor fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const int passCredentials = 1;
    if (!fd.valid()
        || ::setsockopt(fd.get(), SOL_SOCKET, SO_PASSCRED, &passCredentials, sizeof passCredentials) != 0)
        return false;
    // bind() fails on a path that exists, so a leftover socket is removed first. Any other kind of
    // file is left alone and makes bind() fail.
    struct stat status;
    if (::lstat(encoded.constData(), &status) == 0 && S_ISSOCK(status.st_mode))
        ::unlink(encoded.constData());
    if (::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;

    m_fd = std::move(fd);
    m_path = path;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd.get(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InstanceSocketServer::receiveAll);
    return true;
}

void InstanceSocketServer::receiveAll()
{
    // One notification may stand for several datagrams; the loop ends when recvmsg() fails,
    // normally with EAGAIN on an empty queue.
    for (;;) {
        char buffer[kMaxDatagramBytes];
        iovec part {buffer, sizeof buffer};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        msghdr message {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t size = ::recvmsg(m_fd.get(), &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (size < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if ((message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || !sentByThisUser(message))
            continue;
        const std::optional<InstanceRequest> request
            = InstanceRequests::fromString(QString::fromLatin1(buffer, size));
        if (!request)
            continue;
        // The sink may end this object (a request that quits the program).
        const QPointer<InstanceSocketServer> alive(this);
        m_sink(*request);
        if (!alive)
            return;
    }
}
