#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace accounts {

// The running clients of this desktop user find each other here: each listens on the local socket
// of its account slot, in the user's private runtime folder. They tell each other short messages (a
// line of printable ASCII each); nothing else is read from a socket.
class SlotMessages final
{
public:
    // slot: this client's; 0 for one that only tells the others.
    SlotMessages(int slot, std::function<void(const QByteArray& message)> onMessage);
    ~SlotMessages();
    SlotMessages(const SlotMessages&) = delete;
    SlotMessages& operator=(const SlotMessages&) = delete;

    // Listens; false (said once) when the socket can't be made: the others then don't reach this one.
    bool Listen();

    // The slots of the other clients that answer, lowest first.
    QList<int> Others() const;
    // Tells one other client; false when it doesn't answer.
    bool Tell(int slot, const QByteArray& message) const;
    // Tells every other client; how many it reached.
    int TellOthers(const QByteArray& message) const;

    static constexpr qsizetype kMaxMessage = 64;

private:
    // The slots of the other clients' sockets, answering or not.
    QList<int> Listed() const;

    int m_slot;
    std::function<void(const QByteArray&)> m_onMessage;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace accounts
