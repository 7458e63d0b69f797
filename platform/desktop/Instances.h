#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace desktop {

// The running clients of this desktop user find each other here: each listens on a local socket of
// its own, named by its account slot, in the user's private runtime folder. They tell each other
// short messages (a line of printable ASCII each); nothing else is read from a socket.
class Instances final
{
public:
    // folder: the user's private runtime folder; slot: this client's.
    Instances(QString folder, int slot, std::function<void(const QByteArray& message)> onMessage);
    ~Instances();
    Instances(const Instances&) = delete;
    Instances& operator=(const Instances&) = delete;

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
    QString SocketPath(int slot) const;
    // The slots of the other clients' sockets, answering or not.
    QList<int> Listed() const;

    QString m_folder;
    int m_slot;
    std::function<void(const QByteArray&)> m_onMessage;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace desktop
