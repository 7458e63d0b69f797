/*
 * Gives each running copy of the program a numbered slot by holding a lock file in the user's
 * runtime folder, and maps that slot to its data and cache folders. Slot 1 uses the base folders
 * and higher slots a "slotN" subfolder of them. The lock lives in the slot object and is released
 * with it.
 */
#include "platform/storage/AccountSlot.h"

#include "platform/storage/Folders.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace storage {
namespace {

QString InSlot(const QString& folder, int number)
{
    // For example, slot 1, or a number of 0 or less, gives the folder itself, and slot 3 gives
    // folder/slot3.
    return number <= 1 ? folder : folder + QStringLiteral("/slot%1").arg(number);
}

} // namespace

QString AccountSlot::RuntimeFolder()
{
    // $XDG_RUNTIME_DIR is the user's alone (0700); Qt makes a private one when it is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/vantor");
}

AccountSlot AccountSlot::TakeLowestFree(int most)
{
    AccountSlot slot;
    const QString folder = RuntimeFolder();
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        slot.m_number = 1;
        return slot;
    }
    // Clamped into 1..kMostSlots, so a zero or negative request still tries slot 1.
    most = qBound(1, most, kMostSlots);
    for (int number = 1; number <= most; ++number) {
        auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/slot%1.lock").arg(number));
        lock->setStaleLockTime(0); // stale only when its process is gone
        if (lock->tryLock(0)) {
            slot.m_number = number;
            slot.m_lock = std::move(lock);
            return slot;
        }
        // A lock held by another live process moves on to the next number; any other error ends
        // the search at once.
        if (lock->error() != QLockFile::LockFailedError) {
            slot.m_number = 1; // the folder takes no locks: as before slots
            return slot;
        }
    }
    // Every slot up to most is held elsewhere: the slot comes back with no lock and the number it
    // was made with.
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

QStringList AllCacheFolders()
{
    QStringList folders{CacheFolder()};
    // Matches slot2 through slot99 and nothing else; slot1 never matches, since slot 1 is the base
    // folder already listed.
    static const QRegularExpression slotName(QStringLiteral("^slot([2-9]|[1-9][0-9])$"));
    for (const QString& name : QDir(CacheFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (slotName.match(name).hasMatch())
            folders << CacheFolder() + u'/' + name;
    return folders;
}

} // namespace storage
