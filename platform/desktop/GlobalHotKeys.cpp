/*
 * Makes system-wide hot keys: through the desktop portal in a Wayland session that offers it,
 * otherwise by X11 key grabs on the root window, seen through a native event filter. Register
 * turns a Qt key into a keysym, finds the keycode that carries it now and grabs it once for each
 * combination of the lock modifiers. A program-wide count per keycode and modifiers lets two
 * objects hold one key, and only the last Release ungrabs it. A keyboard mapping change makes
 * RegrabAll release and grab every key again under its new code. A grabbed press reaching the root
 * window calls the callback with its id.
 */
#include "platform/desktop/GlobalHotKeys.h"

#include "platform/desktop/GlobalShortcutsPortal.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QList>
#include <QSet>

#include <X11/X.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace desktop {
namespace {

// The connection Qt's X11 platform uses and the first screen's root window; both empty when the
// program runs with no X display.
struct X11
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

X11 Connection()
{
    X11 x;
    auto* native = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!native || !native->connection())
        return x;
    x.connection = native->connection();
    if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.connection)).data)
        x.root = screen->root;
    return x;
}

// The static set keeps each distinct message to one line on stderr for the life of the process.
void SayOnce(const QString& what)
{
    static QSet<QString> said;
    if (said.contains(what))
        return;
    said.insert(what);
    std::fprintf(stderr, "vantor: %s\n", qPrintable(what));
}

X11 ConnectionOrSay()
{
    const X11 x = Connection();
    if (!x.connection)
        SayOnce(QStringLiteral("global hot keys are unavailable: no X11 display and no desktop portal for "
                               "global shortcuts"));
    return x;
}

// Letters map to lower-case keysyms, the unshifted symbol KeycodeFor looks for: Key_C gives XK_a +
// 2, that is XK_c; Key_F5 gives XK_F1 + 4. Anything else gets NoSymbol, which Acquire refuses.
unsigned long KeySym(Qt::Key key)
{
    if (key == Qt::Key_Escape)
        return XK_Escape;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + static_cast<unsigned long>(key - Qt::Key_F1);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + static_cast<unsigned long>(key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + static_cast<unsigned long>(key - Qt::Key_A);
    return NoSymbol;
}

// Only Shift, Control and Alt are carried over; Meta and the keypad flag are ignored, so they take
// no part in the grab.
unsigned ModifierMask(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? unsigned(ShiftMask) : 0u) |
           (modifiers & Qt::ControlModifier ? unsigned(ControlMask) : 0u) |
           (modifiers & Qt::AltModifier ? unsigned(Mod1Mask) : 0u);
}

// The modifier bits a hot key is matched on; all other bits, the lock ones among them, are left
// out when comparing and when ungrabbing.
constexpr unsigned kRelevantModifiers = ShiftMask | ControlMask | Mod1Mask;

// The code of the key that carries a keysym now, from the server's own map (Xlib's copy of it
// may be stale after a mapping change); 0 when no key has it.
unsigned KeycodeFor(const X11& x, unsigned long keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(x.connection);
    const int first = setup->min_keycode;
    // With the usual keycodes 8 to 255 this asks for 248 codes, which still fits the request's
    // one-byte count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        x.connection, xcb_get_keyboard_mapping(x.connection, setup->min_keycode, static_cast<uint8_t>(count)),
        nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perKey = reply->keysyms_per_keycode;
    unsigned found = 0;
    for (int i = 0; i < count && !found; ++i) {
        // Only the first two symbols of each key are compared, and the lowest matching keycode
        // wins.
        for (int j = 0; j < perKey && j < 2; ++j) { // unshifted and shifted
            if (syms[i * perKey + j] == keysym) {
                found = static_cast<unsigned>(first + i);
                break;
            }
        }
    }
    std::free(reply);
    return found;
}

// The modifier bits of NumLock and ScrollLock, as the server's modifier map has them today.
unsigned ModifierOf(const X11& x, unsigned long keysym)
{
    const unsigned keycode = KeycodeFor(x, keysym);
    if (!keycode)
        return 0;
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(x.connection, xcb_get_modifier_mapping(x.connection), nullptr);
    if (!reply)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    unsigned mask = 0;
    // The map has 8 rows (Shift, Lock, Control, Mod1 to Mod5); the row holding the key gives its
    // bit, e.g. row 4 gives 1 << 4, Mod2.
    for (int mod = 0; mod < 8 && !mask; ++mod) {
        for (int k = 0; k < reply->keycodes_per_modifier; ++k) {
            if (codes[mod * reply->keycodes_per_modifier + k] == keycode) {
                mask = 1u << mod;
                break;
            }
        }
    }
    std::free(reply);
    return mask;
}

// Every combination of the lock modifiers, so that a hot key works whatever locks are on.
QList<unsigned> LockVariants(const X11& x)
{
    // With CapsLock at 2, NumLock at 16 and no ScrollLock key, this yields the variants 0, 2, 16
    // and 18.
    const unsigned locks[] = {LockMask, ModifierOf(x, XK_Num_Lock), ModifierOf(x, XK_Scroll_Lock)};
    QList<unsigned> variants{0};
    for (unsigned lock : locks) {
        // A lock that is missing, or that shares a bit with Shift, Control or Alt, is skipped,
        // since grabbing with it would change the combination itself.
        if (!lock || lock & kRelevantModifiers)
            continue;
        // n is fixed at the start of each pass, so a lock combines only with the variants that
        // came before it.
        for (qsizetype i = 0, n = variants.size(); i < n; ++i) {
            if (!variants.contains(variants[i] | lock))
                variants.append(variants[i] | lock);
        }
    }
    return variants;
}

// The grabs of the whole program, counted: two hot-key objects of the program may hold the same
// key while one window replaces another, and only the last one to let go ungrabs it.
std::map<std::pair<unsigned, unsigned>, int>& HeldGrabs()
{
    static std::map<std::pair<unsigned, unsigned>, int> held;
    return held;
}

} // namespace

// With the portal no native event filter is installed and m_grabs stays empty; any other session
// falls to X11 grabs, which under XWayland work only with the keyboard on one of the program's
// windows.
GlobalHotKeys::GlobalHotKeys(std::function<void(int)> onHotKey) : m_onHotKey(std::move(onHotKey))
{
    if (InWaylandSession() && GlobalShortcutsPortal::IsAvailable()) {
        m_portal = std::make_unique<GlobalShortcutsPortal>([this](int id) { m_onHotKey(id); });
        return;
    }
    if (InWaylandSession() && Connection().connection)
        SayOnce(QStringLiteral("the desktop offers no global shortcuts: hot keys act only while a window of "
                               "the program has the keyboard"));
    if (qApp)
        qApp->installNativeEventFilter(this);
}

bool GlobalHotKeys::InWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland";
}

bool GlobalHotKeys::IsRegistered(int id) const
{
    return m_portal ? m_portal->IsRegistered(id) : m_grabs.count(id) != 0;
}

GlobalHotKeys::~GlobalHotKeys()
{
    while (!m_grabs.empty())
        Unregister(m_grabs.begin()->first);
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

int GlobalHotKeys::IdForName(const QString& name)
{
    const X11 x = Connection();
    if (!x.connection)
        return static_cast<int>(qHash(name) & 0xFFFF) | 1;
    const QByteArray bytes = name.toUtf8();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x.connection,
        xcb_intern_atom(x.connection, 0, static_cast<uint16_t>(bytes.size()), bytes.constData()), nullptr);
    // 0 when the server didn't answer.
    const int atom = reply ? static_cast<int>(reply->atom) : 0;
    std::free(reply);
    return atom;
}

bool GlobalHotKeys::Register(int id, QKeyCombination key, bool quietWhenHeld)
{
    if (m_portal) {
        m_portal->Register(id, key);
        return true;
    }
    // Releasing first means that registering an id again with another key frees the old key.
    Unregister(id);
    const X11 x = ConnectionOrSay();
    if (!x.connection)
        return false;
    Grab grab{KeySym(key.key()), 0, ModifierMask(key.keyboardModifiers()),
              QKeySequence(key).toString(QKeySequence::PortableText)};
    if (!Acquire(grab, quietWhenHeld))
        return false;
    m_grabs[id] = grab;
    return true;
}

bool GlobalHotKeys::Acquire(Grab& grab, bool quietWhenHeld)
{
    const X11 x = Connection();
    // The keycode is looked up on every acquire, so a regrab after a mapping change uses the new
    // one.
    grab.keycode = grab.keysym == NoSymbol ? 0 : KeycodeFor(x, grab.keysym);
    if (grab.keycode == 0) {
        SayOnce(QStringLiteral("the hot key %1 has no key on this keyboard").arg(grab.name));
        return false;
    }
    bool ok = true;
    for (unsigned lock : LockVariants(x)) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            x.connection, 0, x.root, static_cast<uint16_t>(grab.modifiers | lock),
            static_cast<xcb_keycode_t>(grab.keycode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(x.connection, cookie)) {
            std::free(error);
            ok = false;
        }
    }
    // The count goes up even on failure, so that Release below brings it back down and ungrabs the
    // lock variants that did succeed.
    ++HeldGrabs()[{grab.keycode, grab.modifiers}];
    if (!ok) {
        Release(grab);
        if (!quietWhenHeld)
            SayOnce(QStringLiteral("the hot key %1 is held by another program and is not available")
                        .arg(grab.name));
    }
    return ok;
}

void GlobalHotKeys::Unregister(int id)
{
    if (m_portal) {
        m_portal->Unregister(id);
        return;
    }
    const auto it = m_grabs.find(id);
    if (it == m_grabs.end())
        return;
    Release(it->second);
    m_grabs.erase(it);
}

void GlobalHotKeys::Release(const Grab& grab)
{
    const auto held = HeldGrabs().find({grab.keycode, grab.modifiers});
    // Only the last holder in the program ungrabs; the others just lower the count.
    if (held != HeldGrabs().end() && --held->second > 0)
        return; // another object of the program still has this key
    if (held != HeldGrabs().end())
        HeldGrabs().erase(held);
    const X11 x = Connection();
    if (!x.connection)
        return;
    // Every lock modifier bit, whatever the map says now: it may have changed since the grab.
    for (unsigned lock = 0; lock < 256; ++lock) {
        // Every value with no Shift, Control or Alt bit is ungrabbed: 32 requests, which covers
        // any lock bit the grab may have used.
        if (lock & (kRelevantModifiers | ~0xFFu))
            continue;
        xcb_ungrab_key(x.connection, static_cast<xcb_keycode_t>(grab.keycode), x.root,
                       static_cast<uint16_t>(grab.modifiers | lock));
    }
    // A round trip: the server has let the key go before anyone is told it is free, so that another
    // client that grabs it at once gets it.
    std::free(xcb_get_input_focus_reply(x.connection, xcb_get_input_focus(x.connection), nullptr));
}

void GlobalHotKeys::RegrabAll()
{
    // The old keycode is ungrabbed before Acquire looks up the new one; a key that lost its code
    // or is now held elsewhere leaves m_grabs.
    for (auto it = m_grabs.begin(); it != m_grabs.end();) {
        Release(it->second);
        if (Acquire(it->second))
            ++it;
        else
            it = m_grabs.erase(it);
    }
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; it is cleared so such events are matched
    // by type too.
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        // The keys moved (setxkbmap, xmodmap): grab them again where they are now. Qt needs the
        // event too.
        if (reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER)
            RegrabAll();
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Grabbed keys arrive with the root window as their event window; keys typed into the
    // program's own windows pass through to Qt.
    if (key->event != key->root)
        return false; // an ordinary key press in one of our windows
    for (const auto& [id, grab] : m_grabs) {
        // Lock bits in the state are masked off, so the key matches with NumLock or CapsLock on.
        if (key->detail == grab.keycode && (key->state & kRelevantModifiers) == grab.modifiers) {
            if (type == XCB_KEY_PRESS && m_onHotKey)
                m_onHotKey(id);
            // Press and release of a hot key are both taken from Qt; only the press calls back.
            return true;
        }
    }
    return false;
}

} // namespace desktop
