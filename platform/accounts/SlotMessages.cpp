/*
 * Lets the running clients of one user reach each other through one local socket per account slot.
 * Listen opens this slot's socket, first removing any socket file left there, and passes each
 * complete line of printable ASCII of at most kMaxMessage bytes to the callback given at
 * construction. Tell connects to another slot's socket, writes one line and disconnects.
 * TellOthers does that for every other socket found, while Others only checks which of them still
 * accept a connection. A side that only tells never needs Listen.
 */
#include "platform/accounts/SlotMessages.h"

#include "platform/accounts/AccountSlot.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>

namespace accounts {
namespace {

// A client that doesn't answer this soon is taken for gone: a living one answers at once.
constexpr int kAnswerMs = 300;

// True only for a non-empty line whose bytes all lie from space to tilde; a tab, a control byte or
// any byte of 0x80 and up fails it.
bool Printable(const QByteArray& line)
{
    for (const char c : line)
        if (c < 0x20 || c > 0x7e)
            return false;
    return !line.isEmpty();
}

} // namespace

SlotMessages::SlotMessages(int slot, std::function<void(const QByteArray&)> onMessage)
    : m_slot(slot), m_onMessage(std::move(onMessage))
{
}

SlotMessages::~SlotMessages() = default;

bool SlotMessages::Listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The slot is this client's, so a socket left there is a killed client's.
    QLocalServer::removeServer(AccountSlot::SocketPath(m_slot));
    if (!m_server->listen(AccountSlot::SocketPath(m_slot))) {
        std::fprintf(stderr, "vantor: %s can't be listened on (%s); other clients can't reach this one\n",
                     qPrintable(AccountSlot::SocketPath(m_slot)), qPrintable(m_server->errorString()));
        m_server.reset();
        return false;
    }
    // Every pending peer gets its own readyRead handler; deleteLater on disconnect frees it, so
    // nothing here keeps a list of peers.
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                while (peer->canReadLine()) {
                    // trimmed removes the newline and outer blanks before the checks; a line still
                    // over kMaxMessage after that is dropped whole, never cut to fit.
                    const QByteArray line = peer->readLine(kMaxMessage + 1).trimmed();
                    if (Printable(line) && line.size() <= kMaxMessage)
                        m_onMessage(line);
                }
                // Bytes left with no newline that already exceed any message can't become one, so
                // the peer is dropped rather than buffered further.
                if (peer->bytesAvailable() > kMaxMessage) // no line in sight: not one of ours
                    peer->abort();
            });
        }
    });
    return true;
}

QList<int> SlotMessages::Listed() const
{
    QList<int> slots = AccountSlot::SlotsWithSockets();
    slots.removeAll(m_slot);
    return slots;
}

QList<int> SlotMessages::Others() const
{
    QList<int> slots;
    for (const int slot : Listed()) {
        QLocalSocket probe;
        probe.connectToServer(AccountSlot::SocketPath(slot));
        // A socket file whose client died stays in the folder but refuses the connection, so it is
        // left out after at most kAnswerMs.
        if (probe.waitForConnected(kAnswerMs))
            slots << slot;
    }
    return slots;
}

bool SlotMessages::Tell(int slot, const QByteArray& message) const
{
    // Refused before any connection: telling itself, or a message the receiving side would drop
    // anyway.
    if (slot == m_slot || !Printable(message) || message.size() > kMaxMessage)
        return false;
    QLocalSocket socket;
    socket.connectToServer(AccountSlot::SocketPath(slot));
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    socket.write(message + '\n');
    const bool sent = socket.waitForBytesWritten(kAnswerMs);
    socket.disconnectFromServer();
    return sent;
}

int SlotMessages::TellOthers(const QByteArray& message) const
{
    int reached = 0;
    for (const int slot : Listed())
        reached += Tell(slot, message) ? 1 : 0;
    return reached;
}

} // namespace accounts
