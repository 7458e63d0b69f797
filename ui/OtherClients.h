#pragma once

#include <QString>

class QWidget;
namespace accounts {
class AccountSlot;
}

// The other running clients of this desktop user, each an account slot of its own. The one whose
// game window holds the system-wide keys acts for all: its boss key hides and shows every game,
// and its screenshot key goes to the game window that was active last. When it ends, it says so,
// and another takes the keys over.
namespace OtherClients {

// What the others' keys ask of this client's game window.
class Game
{
public:
    virtual void HideOrShowForBossKey(bool hide) = 0;
    virtual void TakeScreenshotForKey() = 0;
    // Grabs the shared keys (boss, screenshot) that another client held until now.
    virtual void TakeOverKeys() = 0;
    virtual void ComeToFront() = 0;

protected:
    ~Game() = default;
};

// Starts listening for the others as the client of this slot, which outlives Stop.
void Start(const accounts::AccountSlot& slot);
void Stop();

// This client's slot: 1 before Start.
int Slot();
// The tray icon's tip, which carries the slot from slot 2 on.
QString TrayTip();

// The windows that what the others say reaches; none when they are gone.
void SetLoginWindow(QWidget* login);
void SetGameWindow(Game* game);

// The key holder's boss key: every other game hides, or shows again.
void BossKeyPressed(bool hide);
// This client's game window was activated: the screenshot key is now for it.
void GameActivated();
// The key holder's screenshot key: true when another client's game window, active last, takes it.
bool ScreenshotTakenElsewhere();
// This client's game window holds the keys now.
void KeysTaken();
// The slot of the other client that holds the keys and answers; 0 when none does.
int KeysHolder();
// This client's game window gave up the keys: another client takes them.
void KeysReleased();
// Brings the lowest other client's window to the front; false when none answers.
bool BringOneToFront();

} // namespace OtherClients
