#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace accounts {

// An account slot: each running client of this desktop user has one of its own, numbered from 1,
// and keeps its saves, its pages' storage, its cookies and its game files in that slot's folders.
// A slot is held by a lock in the user's runtime folder whose process must be alive, so a killed
// client's slot is free again at once, and two clients starting together never share one. Its
// client listens on a socket there that the other clients find by the slot (SlotMessages). This
// is the one place of a slot's names: its folders, its lock, its socket and its title.
class AccountSlot final
{
public:
    static constexpr int kMostSlots = 99;

    // The lowest free slot among 1 to most (at most kMostSlots); number 0 when none is free. When
    // the runtime folder can't take locks, the slot is 1, and the data folder's own lock decides
    // as it did before slots.
    static AccountSlot TakeLowestFree(int most = kMostSlots);

    AccountSlot();
    AccountSlot(AccountSlot&&) noexcept;
    AccountSlot& operator=(AccountSlot&&) noexcept;
    ~AccountSlot();

    int Number() const { return m_number; }
    // Slot 1 keeps a single client's folders as they were before slots; slot n is "slot<n>" in them.
    QString DataFolder() const;
    QString CacheFolder() const;
    // What the windows' titles and the tray's tip carry after the program's name: nothing in slot
    // 1, " <n>" from slot 2 on.
    QString NameSuffix() const;

    // Where the slots' locks and the clients' sockets are: the user's own runtime folder.
    static QString RuntimeFolder();
    // The socket the client of a slot listens on.
    static QString SocketPath(int number);
    // The slots that have a socket in the runtime folder, their clients answering or not; lowest
    // first.
    static QList<int> SlotsWithSockets();
    // Where the slot whose game window was active last is written.
    static QString LastActiveFile();
    // Where the slot whose client holds the keys shared by all clients is written.
    static QString KeysHolderFile();
    // The cache folders of every slot, slot 1's first.
    static QStringList AllCacheFolders();

private:
    int m_number = 0;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace accounts
