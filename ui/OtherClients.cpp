#include "ui/OtherClients.h"

#include "platform/desktop/Instances.h"
#include "platform/storage/AccountSlot.h"
#include "ui/CDuiFormGame.h"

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
    int slot = 1;
    std::unique_ptr<desktop::Instances> instances;
    QPointer<QWidget> login;
    CDuiFormGame* game = nullptr;
};

State& Self()
{
    static State state;
    return state;
}

// The slot whose game window was active last, in a file of the runtime folder.
QString LastActiveFile()
{
    return storage::AccountSlot::RuntimeFolder() + QStringLiteral("/last-active");
}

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
    if (message == kFront) {
        if (self.game)
            self.game->ComeToFront();
        else if (self.login)
            BringToFront(self.login);
        return;
    }
    if (!self.game)
        return;
    if (message == kBossHide || message == kBossShow)
        self.game->HideOrShowForBossKey(message == kBossHide);
    else if (message == kScreenshot)
        self.game->TakeScreenshotForKey();
    else if (message == kKeysFree)
        self.game->TakeOverKeys();
}

} // namespace

void Start(int slot)
{
    State& self = Self();
    self.slot = slot;
    self.instances =
        std::make_unique<desktop::Instances>(storage::AccountSlot::RuntimeFolder(), slot, OnMessage);
    self.instances->Listen();
}

void Stop()
{
    Self().instances.reset();
}

int Slot()
{
    return Self().slot;
}

QString SlotSuffix()
{
    return Self().slot > 1 ? QStringLiteral(" %1").arg(Self().slot) : QString();
}

QString TrayTip()
{
    return QStringLiteral("微端") + SlotSuffix();
}

void SetLoginWindow(QWidget* login)
{
    Self().login = login;
}

void SetGameWindow(CDuiFormGame* game)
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
    QSaveFile file(LastActiveFile());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(Self().slot));
        file.commit();
    }
}

bool ScreenshotTakenElsewhere()
{
    QFile file(LastActiveFile());
    if (!Self().instances || !file.open(QIODevice::ReadOnly))
        return false;
    const int last = file.read(8).trimmed().toInt();
    return last != Self().slot && Self().instances->Tell(last, kScreenshot);
}

void KeysReleased()
{
    if (Self().instances)
        Self().instances->TellOthers(kKeysFree);
}

bool BringOneToFront()
{
    const desktop::Instances others(storage::AccountSlot::RuntimeFolder(), 0, [](const QByteArray&) {});
    for (const int slot : others.Others())
        if (others.Tell(slot, kFront))
            return true;
    return false;
}

} // namespace OtherClients
