// Asks a window whether its program answers, as a window manager does to find a hung program:
//   vantor-ping WINDOW [TIMEOUT_MS]   (2000 by default)
// Sends the window a _NET_WM_PING; its program answers on the root window from its event loop.
// Exits 0 on the answer, 1 without one in time, 2 when it can't ask, 3 when the window is gone.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <time.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

long NowMs()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const xcb_window_t window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const long timeoutMs = argc > 2 ? std::atol(argv[2]) : 2000;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
    // Where the answer comes: Qt sends it to the root window for its structure's listeners.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);

    const uint32_t stamp = static_cast<uint32_t>(NowMs());
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = stamp;
    event.data.data32[2] = window;
    if (xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&event)))) {
        std::free(error);
        return 3;
    }

    const long deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
        while (xcb_generic_event_t* got = xcb_poll_for_event(connection)) {
            const bool pong = (got->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                              reinterpret_cast<xcb_client_message_event_t*>(got)->data.data32[0] == ping &&
                              reinterpret_cast<xcb_client_message_event_t*>(got)->data.data32[1] == stamp;
            std::free(got);
            if (pong)
                return 0;
        }
        if (xcb_connection_has_error(connection))
            return 2;
        pollfd fd = {xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(deadline - NowMs() > 0 ? deadline - NowMs() : 0));
    }
    std::fprintf(stderr, "window 0x%x didn't answer in %ld ms\n", window, timeoutMs);
    return 1;
}
