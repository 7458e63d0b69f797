/*
 * Maps slot numbers to the names of their lock files, sockets and folders. A slot is taken by
 * trying lock files in the user's runtime folder from 1 upward. The socket and cache folder
 * listings turn names back into numbers with SlotOfName. Slot 1 uses the base folders themselves,
 * and slot n uses a "slot<n>" subfolder.
 */
#include "platform/accounts/AccountSlot.h"

#include "platform/storage/Folders.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace accounts {
namespace {

QString SlotName(int number)
{
    return QStringLiteral("slot%1").arg(number);
}

// The slot a name of the form slot<n><ending> stands for, n from 2 (or 1) to kMostSlots; 0 for
// any other name.
int SlotOfName(const QString& name, const QString& ending, int lowest)
{
    // Accepts 1 to 99 with no leading zero: "slot12.socket" with ending ".socket" gives 12,
    // "slot07" gives 0.
    static const QRegularExpression pattern(QStringLiteral("^slot([1-9][0-9]?)(.*)$"));
    const auto match = pattern.match(name);
    if (!match.hasMatch() || match.captured(2) != ending)
        return 0;
    const int number = match.captured(1).toInt();
    return number >= lowest && number <= AccountSlot::kMostSlots ? number : 0;
}

QString InSlot(const QString& folder, int number)
{
    // Slot 1 and the empty slot 0 both map to the base folder itself.
    return number <= 1 ? folder : folder + u'/' + SlotName(number);
}

} // namespace

QString AccountSlot::RuntimeFolder()
{
    // $XDG_RUNTIME_DIR is the user's alone (0700); Qt makes a private one when it is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/vantor");
}

QString AccountSlot::SocketPath(int number)
{
    return RuntimeFolder() + u'/' + SlotName(number) + QStringLiteral(".socket");
}

QString AccountSlot::LastActiveFile()
{
    return RuntimeFolder() + QStringLiteral("/last-active");
}

QString AccountSlot::KeysHolderFile()
{
    return RuntimeFolder() + QStringLiteral("/keys-holder");
}

AccountSlot AccountSlot::TakeLowestFree(int most)
{
    AccountSlot slot;
    const QString folder = RuntimeFolder();
    // A runtime folder that can't be made or made private gives slot 1 with no lock held.
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        slot.m_number = 1;
        return slot;
    }
    // For example, 0 becomes 1 and 150 becomes 99.
    most = qBound(1, most, kMostSlots);
    for (int number = 1; number <= most; ++number) {
        auto lock = std::make_unique<QLockFile>(folder + u'/' + SlotName(number) + QStringLiteral(".lock"));
        lock->setStaleLockTime(0); // stale only when its process is gone
        // A timeout of 0 means the lock is tried once and never waited on.
        if (lock->tryLock(0)) {
            slot.m_number = number;
            slot.m_lock = std::move(lock);
            return slot;
        }
        // LockFailedError means another process holds this slot, so the next slot is tried; any
        // other error means the folder can't take locks.
        if (lock->error() != QLockFile::LockFailedError) {
            slot.m_number = 1; // the folder takes no locks: as before slots
            return slot;
        }
    }
    // Every slot up to most is held: number 0, with no lock.
    return slot;
}

AccountSlot::AccountSlot() = default;
AccountSlot::AccountSlot(AccountSlot&&) noexcept = default;
AccountSlot& AccountSlot::operator=(AccountSlot&&) noexcept = default;
AccountSlot::~AccountSlot() = default;

QString AccountSlot::DataFolder() const
{
    return InSlot(storage::DataFolder(), m_number);
}

QString AccountSlot::CacheFolder() const
{
    return InSlot(storage::CacheFolder(), m_number);
}

QString AccountSlot::NameSuffix() const
{
    return m_number > 1 ? QStringLiteral(" %1").arg(m_number) : QString();
}

QList<int> AccountSlot::SlotsWithSockets()
{
    QList<int> numbers;
    // QDir::System is needed because socket files are not regular files.
    for (const QString& file : QDir(RuntimeFolder()).entryList(QDir::System | QDir::Files | QDir::Hidden))
        if (const int number = SlotOfName(file, QStringLiteral(".socket"), 1))
            numbers << number;
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QStringList AccountSlot::AllCacheFolders()
{
    const QString root = storage::CacheFolder();
    QStringList folders{root};
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (SlotOfName(name, QString(), 2))
            folders << root + u'/' + name;
    return folders;
}

} // namespace accounts
