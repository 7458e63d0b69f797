/*
 * Keeps one process-wide State (this client's slot, its message channel to the other clients, and
 * the login and game windows) and passes each message the others send to whichever of those
 * windows is there. A front request goes to the game window, else the login window; every other
 * message is dropped while there is no game window. Two small files named by AccountSlot record
 * which slot was active last and which slot holds the keys, each as the slot number in text. Start
 * must come before any message can arrive. Stop drops the channel but keeps the slot pointer, so
 * Slot still answers afterwards.
 */
#include "ui/OtherClients.h"

#include "platform/accounts/AccountSlot.h"
#include "platform/accounts/SlotMessages.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>

#include <memory>

namespace OtherClients {
namespace {

// What one client tells another.
constexpr char kBossHide[] = "boss-hide";
constexpr char kBossShow[] = "boss-show";
constexpr char kScreenshot[] = "screenshot";
constexpr char kKeysFree[] = "keys-free";
constexpr char kFront[] = "front";

struct State
{
    const accounts::AccountSlot* slot = nullptr;
    std::unique_ptr<accounts::SlotMessages> instances;
    QPointer<QWidget> login;
    Game* game = nullptr;
};

// A function-local static, built on first use, so every function here shares one State without any
// setup call.
State& Self()
{
    static State state;
    return state;
}

// Shows first, so that raise and activate act on a visible window; only the minimized bit is
// cleared, so a maximized or full-screen state stays as it was.
void BringToFront(QWidget* window)
{
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void OnMessage(const QByteArray& message)
{
    State& self = Self();
    // Handled before the game check, so a client still on its login page can be brought forward
    // too.
    if (message == kFront) {
        if (self.game)
            self.game->ComeToFront();
        else if (self.login)
            BringToFront(self.login);
        return;
    }
    // Every other message asks something of the game window, so it means nothing without one.
    if (!self.game)
        return;
    if (message == kBossHide || message == kBossShow)
        self.game->HideOrShowForBossKey(message == kBossHide);
    else if (message == kScreenshot)
        self.game->TakeScreenshotForKey();
    else if (message == kKeysFree)
        self.game->TakeOverKeys();
}

// The slot a runtime file names; 0 when there is none.
int SlotInFile(const QString& path)
{
    QFile file(path);
    // Reads at most 8 bytes; a missing file or text that isn't a number gives 0, because toInt
    // returns 0 on failure. For example, "3\n" trims to "3" and gives slot 3.
    return file.open(QIODevice::ReadOnly) ? file.read(8).trimmed().toInt() : 0;
}

void WriteSlotTo(const QString& path)
{
    // QSaveFile writes to a temporary file and commit puts it in place, so a reader sees either
    // the old number or the whole new one; if open fails, the old file stays.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(Slot()));
        file.commit();
    }
}

} // namespace

void Start(const accounts::AccountSlot& slot)
{
    State& self = Self();
    self.slot = &slot;
    // The channel is made with this slot's number and OnMessage as its handler, and it listens
    // only after State holds it.
    self.instances = std::make_unique<accounts::SlotMessages>(slot.Number(), OnMessage);
    self.instances->Listen();
}

void Stop()
{
    Self().instances.reset();
}

int Slot()
{
    // Slot 1 until Start has set a slot.
    return Self().slot ? Self().slot->Number() : 1;
}

QString TrayTip()
{
    return QStringLiteral("微端") + (Self().slot ? Self().slot->NameSuffix() : QString());
}

void SetLoginWindow(QWidget* login)
{
    Self().login = login;
}

void SetGameWindow(Game* game)
{
    Self().game = game;
}

void BossKeyPressed(bool hide)
{
    if (Self().instances)
        Self().instances->TellOthers(hide ? kBossHide : kBossShow);
}

void GameActivated()
{
    WriteSlotTo(accounts::AccountSlot::LastActiveFile());
}

bool ScreenshotTakenElsewhere()
{
    const int last = SlotInFile(accounts::AccountSlot::LastActiveFile());
    // Tell is tried only when the last active slot is another client's. An absent file (0) or this
    // client's own slot gives false, and this client takes the screenshot itself. For example,
    // file 2 and this slot 1, with Tell(2) answered, gives true.
    return Self().instances && last != 0 && last != Slot() && Self().instances->Tell(last, kScreenshot);
}

void KeysTaken()
{
    WriteSlotTo(accounts::AccountSlot::KeysHolderFile());
}

int KeysHolder()
{
    const int holder = SlotInFile(accounts::AccountSlot::KeysHolderFile());
    // The recorded holder must be another slot and among the clients that answer now, so a file
    // naming a client that has ended gives 0.
    return holder != Slot() && Self().instances && Self().instances->Others().contains(holder) ? holder : 0;
}

void KeysReleased()
{
    // The file is removed only when it names this slot, so another client's newer record stays.
    if (SlotInFile(accounts::AccountSlot::KeysHolderFile()) == Slot())
        QFile::remove(accounts::AccountSlot::KeysHolderFile());
    if (Self().instances)
        Self().instances->TellOthers(kKeysFree);
}

bool BringOneToFront()
{
    // A channel for slot 0 with a handler that does nothing and no Listen call, used only to reach
    // the others. Slots are tried in the order Others returns them, and the first that answers
    // ends the loop.
    const accounts::SlotMessages others(0, [](const QByteArray&) {});
    for (const int slot : others.Others())
        if (others.Tell(slot, kFront))
            return true;
    return false;
}

} // namespace OtherClients
