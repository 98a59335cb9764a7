/*
 * Carries out window requests on the XCB connection Qt already holds, partly through Qt and partly
 * by talking to the window manager. Levels rest on leveled_: setLevel() fills it, and the Qt event
 * filter, the native event filter and showOverlay() all lead to scheduleRestack(), which queues
 * one restack() to put the windows in order. State hints are sent as messages for managed windows
 * and written as properties before that. Input grabs share one GrabOwner record that names the
 * grab currently in force.
 */
#include "Platform/X11/X11WindowSystem.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/randr.h>

#include "Platform/WindowSystem/WindowGeometry.hpp"
#include "Platform/X11/X11FrontmostObserver.hpp"

namespace platform {

namespace {

// Action field of a _NET_WM_STATE message.
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;
// Source field of EWMH messages, telling the window manager who is asking.
constexpr std::uint32_t kSourceApplication = 1;
constexpr std::uint32_t kSourcePager = 2; // honoured without focus-stealing checks
// As a _NET_WM_DESKTOP value this means every desktop.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Anything not listed, success included, maps to `failed`, so call it only for a status that is
// not success.
GrabError::Reason grabReason(const std::uint8_t status) {
    switch (status) {
    case XCB_GRAB_STATUS_ALREADY_GRABBED: return GrabError::Reason::alreadyGrabbed;
    case XCB_GRAB_STATUS_FROZEN: return GrabError::Reason::frozen;
    case XCB_GRAB_STATUS_NOT_VIEWABLE: return GrabError::Reason::notViewable;
    case XCB_GRAB_STATUS_INVALID_TIME: return GrabError::Reason::invalidTime;
    default: return GrabError::Reason::failed;
    }
}

// The child of the root that holds `window`: its frame when a window manager
// reparented it, else the window itself.
std::optional<xcb_window_t> topLevelOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    // Each step is a round trip and the tree may change in between, so the climb is bounded. With
    // root, frame F and client C, the first query moves from C to F, the second finds the root as
    // parent and returns F.
    for (int depth = 0; depth < 32; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) return std::nullopt;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) return window;
        window = tree->parent;
    }
    return std::nullopt;
}

// Viewable means the window and all its ancestors are mapped, so a mapped client inside an
// unmapped frame does not count.
bool isViewable(xcb_connection_t* c, xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The process still runs (it may belong to another user).
bool processIsAlive(std::int64_t pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

} // namespace

// Shared by the window system and its grabs, so the record lasts as long as any of them. `current`
// is compared by address and never dereferenced.
struct X11WindowSystem::GrabOwner {
    const InputGrab* current = nullptr;
};

namespace {

// Holds a grab the server has already granted; the constructor only records it. The connection is
// borrowed and must outlive the object.
class X11InputGrab final : public InputGrab {
public:
    X11InputGrab(xcb_connection_t* c, std::shared_ptr<X11WindowSystem::GrabOwner> owner, QWindow& window)
        : connection_(c), owner_(std::move(owner)), watcher_(std::make_unique<QObject>()) {
        // An older grab stops being the held one at this moment, without an ungrab: the server has
        // already replaced it with ours.
        owner_->current = this;
        // Unmapping or destroying the window ends the grab on the server; keep
        // our record in step so a later release cannot end a newer grab.
        QObject::connect(&window, &QWindow::visibleChanged, watcher_.get(), [this](bool visible) {
            if (!visible) release();
        });
        // watcher_ is the context object of both connections, so they end with the grab and cannot
        // call into a destroyed one.
        QObject::connect(&window, &QObject::destroyed, watcher_.get(), [this] { release(); });
    }
    ~X11InputGrab() override { release(); }

    // Does nothing on a second call, or when a newer grab has taken over: ungrabbing then would
    // end the newer one, as the server keeps one grab per device for this client.
    void release() override {
        if (owner_->current != this) return;
        owner_->current = nullptr;
        xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }
    // Answers from our own record, without asking the server.
    bool isHeld() const override { return owner_->current == this; }

private:
    xcb_connection_t* connection_;
    std::shared_ptr<X11WindowSystem::GrabOwner> owner_;
    std::unique_ptr<QObject> watcher_;
};

} // namespace

// Returns nullptr when there is no GUI application, Qt runs on another platform than X11, or no
// screen is found. The connection stays Qt's and is not closed here.
std::unique_ptr<X11WindowSystem> X11WindowSystem::onQtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    xcb_connection_t* c = x11->connection();
    char* host = nullptr;
    int display = 0, screenNumber = 0;
    // Reads DISPLAY: ":0.1" gives screen 1, and a name that cannot be parsed counts as screen 0.
    if (!xcb_parse_display(nullptr, &host, &display, &screenNumber)) screenNumber = 0;
    std::free(host);
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The first screen stands in when no screen has the parsed number.
    xcb_screen_t* screen = it.data;
    for (int index = 0; it.rem; ++index, xcb_screen_next(&it))
        if (index == screenNumber) screen = it.data;
    if (!screen) return nullptr;
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(c, screen->root, screenNumber));
}

X11WindowSystem::X11WindowSystem(xcb_connection_t* connection, xcb_window_t root, int screenNumber)
    : connection_(connection), root_(root), screenNumber_(screenNumber), atoms_(x11::EwmhAtoms::intern(connection)),
      restackWindowAtom_(x11::internAtom(connection, "_NET_RESTACK_WINDOW")),
      grabOwner_(std::make_shared<GrabOwner>()) {
    // Lets nativeEventFilter() see the ConfigureNotify events of the frames that restack()
    // selects.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// Needs the application object to be alive still, since the filter is removed from it.
X11WindowSystem::~X11WindowSystem() { QCoreApplication::instance()->removeNativeEventFilter(this); }

// The form EWMH prescribes for requests to the window manager: the message names the window
// concerned but goes to the root, where the manager listens through the substructure masks. The
// flush matters because nothing here waits for an answer.
void X11WindowSystem::sendToRoot(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

// Adds or removes up to two state atoms; pass XCB_ATOM_NONE as `second` for just one. Calling
// winId() creates the native window if there was none, so this also works before the first show.
void X11WindowSystem::changeState(QWindow& window, bool add, xcb_atom_t first, xcb_atom_t second) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    // A managed window's state belongs to the window manager: ask it. Before
    // that the property is ours, and Qt merges its own hints into it on show.
    const xcb_atom_t wmState = x11::internAtom(connection_, "WM_STATE");
    // The window manager puts WM_STATE on windows it manages, so its presence decides which way to
    // go.
    if (x11::wordsProperty(connection_, id, wmState, wmState)) {
        sendToRoot(id, atoms_.netWmState, {add ? kStateAdd : kStateRemove, first, second, kSourceApplication, 0});
        return;
    }
    auto states =
        x11::wordsProperty(connection_, id, atoms_.netWmState, XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
    for (const xcb_atom_t atom : {first, second}) {
        if (atom == XCB_ATOM_NONE) continue;
        // Erasing before adding avoids duplicates and keeps the other hints: adding ABOVE to
        // {ABOVE, SKIP_TASKBAR} gives {SKIP_TASKBAR, ABOVE}, removing it leaves {SKIP_TASKBAR}.
        std::erase(states, atom);
        if (add) states.push_back(atom);
    }
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atoms_.netWmState, XCB_ATOM_ATOM, 32, states.size(),
                        states.data());
    xcb_flush(connection_);
}

// Keeps one entry in leveled_ per window above `normal`; going back to `normal` drops the entry
// and the event filter with it.
void X11WindowSystem::setLevel(QWindow& window, WindowLevel level) {
    auto entry = std::find_if(leveled_.begin(), leveled_.end(), [&](const Leveled& l) { return l.window == &window; });
    if (level == WindowLevel::normal) {
        if (entry != leveled_.end()) leveled_.erase(entry);
        window.removeEventFilter(this);
    } else if (entry == leveled_.end()) {
        // The current exposure is stored so that eventFilter() can tell a first appearance from a
        // mere repaint.
        leveled_.push_back({&window, level, window.isExposed()});
        window.installEventFilter(this);
    } else {
        entry->level = level;
    }
    // The window manager knows just one "above" state, so all higher levels share it; their order
    // among themselves comes from restack().
    changeState(window, level != WindowLevel::normal, atoms_.netWmStateAbove, XCB_ATOM_NONE);
    // A hidden window needs nothing yet: its first Expose schedules the restack.
    if (window.isVisible()) scheduleRestack();
}

// Sets both the sticky state and the desktop number, by the same split as changeState(): a message
// once the window is managed, the property before.
void X11WindowSystem::setSticky(QWindow& window, bool sticky) {
    changeState(window, sticky, atoms_.netWmStateSticky, XCB_ATOM_NONE);
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t wmState = x11::internAtom(connection_, "WM_STATE");
    if (x11::wordsProperty(connection_, id, wmState, wmState)) {
        std::uint32_t desktop = kAllDesktops;
        // No longer sticky, the window lands on the desktop in view, or on desktop 0 when the root
        // does not tell which that is.
        if (!sticky) {
            const auto current = x11::wordsProperty(
                connection_, root_, x11::internAtom(connection_, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
            desktop = current && !current->empty() ? (*current)[0] : 0;
        }
        sendToRoot(id, atoms_.netWmDesktop, {desktop, kSourceApplication, 0, 0, 0});
    } else if (sticky) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, atoms_.netWmDesktop, XCB_ATOM_CARDINAL, 32, 1,
                            &kAllDesktops);
    } else {
        // Without the property the window manager is free to choose the desktop when the window is
        // mapped.
        xcb_delete_property(connection_, id, atoms_.netWmDesktop);
    }
    xcb_flush(connection_);
}

void X11WindowSystem::setSkipTaskbarAndPager(QWindow& window, bool skip) {
    // Both atoms travel in one change, so the window manager gets them together.
    changeState(window, skip, atoms_.netWmStateSkipTaskbar, atoms_.netWmStateSkipPager);
}

void X11WindowSystem::showWithoutActivating(QWindow& window) {
    // WindowDoesNotAcceptFocus is cleared because it would also keep a later click from giving the
    // window the keyboard.
    window.setFlags((window.flags() | Qt::Tool | Qt::FramelessWindowHint) & ~Qt::WindowDoesNotAcceptFocus);
    // Qt's xcb plugin then maps the window with _NET_WM_USER_TIME 0, which
    // tells the window manager not to focus it; it still takes focus on a click.
    window.setProperty("_q_showWithoutActivating", true);
    window.show();
}

// Geometry is in the root's pixels, not in Qt's scaled units. Monitor names are atoms, so each one
// costs a further round trip; if that fails the monitor is still listed, with an empty name.
std::vector<Monitor> X11WindowSystem::monitors() {
    std::vector<Monitor> result;
    // The final 1 asks for active monitors only.
    Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(connection_, xcb_randr_get_monitors(connection_, root_, 1), nullptr));
    if (reply) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const auto* info = it.data;
            Reply<xcb_get_atom_name_reply_t> name(
                xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, info->name), nullptr));
            Monitor monitor;
            if (name)
                monitor.name.assign(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
            monitor.geometry = QRect(info->x, info->y, info->width, info->height);
            monitor.primary = info->primary;
            result.push_back(std::move(monitor));
        }
    }
    if (result.empty()) {
        // No RandR 1.5: the whole screen is one monitor.
        auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int index = 0; it.rem; ++index, xcb_screen_next(&it))
            if (index == screenNumber_)
                result.push_back({"screen", QRect(0, 0, it.data->width_in_pixels, it.data->height_in_pixels), true});
    }
    return result;
}

void X11WindowSystem::showOverlay(QWindow& window, const Monitor& monitor) {
    // Qt places windows in scaled units, so the pixels are divided by the ratio: at ratio 2, a
    // monitor 3840x2160 at x 1920 becomes 1920x1080 at x 960.
    const qreal ratio = window.screen() ? window.screen()->devicePixelRatio() : 1.0;
    const QRectF pixels(monitor.geometry);
    const auto logical =
        windowRect(QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio, pixels.height() / ratio));
    // Checked before the window is touched, so it is unchanged when this throws.
    if (!logical || monitor.geometry.isEmpty()) throw WindowSystemError("Monitor geometry cannot hold a window");
    // Bypassing the window manager makes the window override-redirect: no frame, no placement by
    // others, and restack() stacks it directly.
    window.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    window.setGeometry(*logical);
    // A level set earlier, such as overlayControls, is kept.
    if (std::none_of(leveled_.begin(), leveled_.end(), [&](const Leveled& l) { return l.window == &window; }))
        setLevel(window, WindowLevel::overlay);
    window.show();
    // Exactly the monitor's pixels, whatever Qt's scaling made of them.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::uint32_t frame[] = {std::uint32_t(monitor.geometry.x()), std::uint32_t(monitor.geometry.y()),
                                   std::uint32_t(monitor.geometry.width()), std::uint32_t(monitor.geometry.height())};
    xcb_configure_window(connection_, id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         frame);
    xcb_flush(connection_);
    // setLevel() may have run while the window was hidden, and then it scheduled nothing.
    scheduleRestack();
}

// Takes the keyboard, then the pointer, and waits for the server's verdict on each. An older grab
// of ours need not be released first, because a client may grab again over its own grab; the new
// X11InputGrab then takes over the record.
std::unique_ptr<InputGrab> X11WindowSystem::grabInput(QWindow& window) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Owner events are off for the keyboard, so keys reach this window even when another of ours
    // has the focus.
    Reply<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(
        connection_, xcb_grab_keyboard(connection_, 0, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    // No reply at all, from an X error or a lost connection, counts as `failed`.
    if (!keyboard || keyboard->status != XCB_GRAB_STATUS_SUCCESS)
        throw GrabError(GrabError::Device::keyboard,
                        keyboard ? grabReason(keyboard->status) : GrabError::Reason::failed);

    // Applies to pointer events that would not go to one of our windows anyway; those are reported
    // to the grabbing window.
    const std::uint16_t pointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                        XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                        XCB_EVENT_MASK_LEAVE_WINDOW;
    // Owner events: the pointer reports to whichever of our windows it is over.
    Reply<xcb_grab_pointer_reply_t> pointer(xcb_grab_pointer_reply(
        connection_,
        xcb_grab_pointer(connection_, 1, id, pointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
                         XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (!pointer || pointer->status != XCB_GRAB_STATUS_SUCCESS) {
        // Never half-taken; an older grab of ours lost its keyboard too.
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        // The older grab now reports that it is not held, and its release() does nothing.
        grabOwner_->current = nullptr;
        throw GrabError(GrabError::Device::pointer, pointer ? grabReason(pointer->status) : GrabError::Reason::failed);
    }
    return std::make_unique<X11InputGrab>(connection_, grabOwner_, window);
}

// Poses as a pager, since a request from an ordinary application may be refused to protect the
// focus.
void X11WindowSystem::activate(WId window) {
    sendToRoot(static_cast<xcb_window_t>(window), atoms_.netActiveWindow,
               {kSourcePager, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0});
}

// Unlike the observer and topmostWindowOfOtherProcess(), this does not filter out our own windows.
std::optional<ApplicationWindow> X11WindowSystem::frontmostApplication() {
    const auto active = x11::activeWindow(connection_, atoms_, root_);
    if (!active) return std::nullopt;
    return x11::describeWindow(connection_, atoms_, *active);
}

// Walks the window manager's stacking list and returns the first window that passes every test;
// nothing when the list is not published or no window passes.
std::optional<ApplicationWindow> X11WindowSystem::topmostWindowOfOtherProcess() {
    const auto stacking = x11::wordsProperty(connection_, root_, atoms_.netClientListStacking, XCB_ATOM_WINDOW);
    if (!stacking) return std::nullopt;
    const std::int64_t ownPid = ::getpid();
    // A missing property counts as not containing the atom.
    auto has = [](const std::optional<std::vector<std::uint32_t>>& words, xcb_atom_t atom) {
        return words && std::find(words->begin(), words->end(), atom) != words->end();
    };
    // The list runs from bottom to top, so it is read backwards.
    for (auto it = stacking->rbegin(); it != stacking->rend(); ++it) {
        const xcb_window_t window = *it;
        auto described = x11::describeWindow(connection_, atoms_, window);
        // The test for 0 has to come before processIsAlive(): kill() with pid 0 addresses our own
        // process group and would succeed.
        if (described.pid <= 0 || described.pid == ownPid || !processIsAlive(described.pid)) continue;
        if (!isViewable(connection_, window)) continue;
        // A window without a type is a normal one.
        const auto types = x11::wordsProperty(connection_, window, atoms_.netWmWindowType, XCB_ATOM_ATOM);
        // One "normal" among several types is enough; a window that lists other types alone, such
        // as a dock, is passed over.
        if (types && !types->empty() && !has(types, atoms_.netWmWindowTypeNormal)) continue;
        const auto states = x11::wordsProperty(connection_, window, atoms_.netWmState, XCB_ATOM_ATOM);
        if (has(states, atoms_.netWmStateHidden) || has(states, atoms_.netWmStateSkipTaskbar)) continue;
        return described;
    }
    return std::nullopt;
}

std::unique_ptr<FrontmostObserver>
X11WindowSystem::observeFrontmostApplication(std::function<void(const ApplicationWindow&)> changed) {
    // The observer opens a connection of its own, so this can throw WindowSystemError.
    return std::make_unique<X11FrontmostObserver>(std::move(changed));
}

// Asked anew on each call, as a compositing manager can start or stop at any time. For screen 0
// the selection is _NET_WM_CM_S0; a failed query counts as no compositor.
bool X11WindowSystem::hasCompositor() {
    const std::string selection = "_NET_WM_CM_S" + std::to_string(screenNumber_);
    Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, x11::internAtom(connection_, selection)), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// Watches the leveled windows for moments when the stacking may have changed.
bool X11WindowSystem::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::Expose || type == QEvent::FocusIn || type == QEvent::WindowActivate) {
        auto entry =
            std::find_if(leveled_.begin(), leveled_.end(), [&](const Leveled& l) { return l.window == watched; });
        if (entry != leveled_.end()) {
            // Once the window manager has mapped it, and whenever it raised it.
            const bool exposed = entry->window->isExposed();
            // An Expose counts only when the window was not exposed before, so repaints cause no
            // restack. Focus and activation always count, as window managers often raise a window
            // then.
            const bool restackNow = type != QEvent::Expose || (exposed && !entry->exposed);
            entry->exposed = exposed;
            if (restackNow) scheduleRestack();
        }
    }
    // Never consumes an event; the window still has to handle it.
    return false;
}

// Gathers many changes into one pass: the first call queues restack() and later ones return until
// it runs. With `this` as context, the queued call is dropped if the object is destroyed first.
void X11WindowSystem::scheduleRestack() {
    if (restackPending_) return;
    restackPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { restack(); }, Qt::QueuedConnection);
}

bool X11WindowSystem::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // The message may be cast to an XCB event only for this event type.
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask strips the bit that marks events sent by a client.
    if ((event->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) return false;
    // The window manager moved the frame of one of our leveled windows.
    const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
    // Our own restacking ends up here too. That settles, because restack() sends requests to the
    // window manager only while the order is wrong.
    if (watchedFrames_.contains(configure->window)) scheduleRestack();
    return false;
}

// Collects the visible leveled windows, sorts them by level, asks the window manager to fix the
// managed ones and stacks the unmanaged ones directly.
void X11WindowSystem::restack() {
    // Cleared first, so that a change arriving from now on queues another pass.
    restackPending_ = false;
    // Null entries must go before the loop below dereferences the windows.
    std::erase_if(leveled_, [](const Leveled& l) { return !l.window; });
    struct Placed {
        WindowLevel level;
        xcb_window_t client;
        xcb_window_t top;
        bool unmanaged;
    };
    std::vector<Placed> placed;
    for (const auto& l : leveled_) {
        if (!l.window->isVisible()) continue;
        const auto client = static_cast<xcb_window_t>(l.window->winId());
        const auto top = topLevelOf(connection_, client, root_);
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, client), nullptr));
        // The window may have vanished between the queries; it is left out of this pass.
        if (!top || !attributes) continue;
        placed.push_back({l.level, client, *top, bool(attributes->override_redirect)});
    }
    // Lowest level first. The sort is stable, so windows of equal level keep the order in which
    // they were added to leveled_.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.level < b.level; });

    // The server lists the root's children from bottom to top, so a larger index means higher on
    // the screen.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) return;
    const auto* children = xcb_query_tree_children(tree.get());
    const auto childCount = xcb_query_tree_children_length(tree.get());
    auto stackIndex = [&](xcb_window_t top) { return int(std::find(children, children + childCount, top) - children); };

    // Managed windows: their frames belong to the window manager, which
    // redirects our requests to it, so ask it to raise them in level order,
    // and only when they are out of order (its restack comes back to us as a
    // ConfigureNotify of the frame).
    int lastIndex = -1;
    bool managedInOrder = true;
    std::set<xcb_window_t> frames;
    for (const auto& p : placed) {
        if (p.unmanaged) continue;
        if (p.top != p.client) {
            // Selected once per frame. Windows without a frame are skipped: on Qt's own window
            // this mask would replace the events Qt selected over the same connection.
            if (!watchedFrames_.contains(p.top)) {
                const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection_, p.top, XCB_CW_EVENT_MASK, &mask);
            }
            frames.insert(p.top);
        }
        const int index = stackIndex(p.top);
        // Indexes have to rise with the level: a pill at index 7 followed by a pin at index 5
        // fails, since 5 is not above 7.
        managedInOrder = managedInOrder && index > lastIndex;
        lastIndex = index;
    }
    // Frames of windows that are gone, hidden or no longer leveled drop out here.
    watchedFrames_ = std::move(frames);
    if (!managedInOrder) {
        // All of them are raised, lowest first, so the last one raised, the highest level, ends on
        // top.
        for (const auto& p : placed)
            if (!p.unmanaged)
                sendToRoot(p.client, restackWindowAtom_, {kSourcePager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE, 0, 0});
    }

    // Unmanaged windows (overlays) we stack ourselves: each right below the
    // next higher of our windows, the highest on top of everything.
    for (std::size_t i = placed.size(); i-- > 0;) {
        if (!placed[i].unmanaged) continue;
        // Going from the highest down, the sibling has already had its turn: with levels 1000 and
        // 1002, the 1002 window is raised to the top and the 1000 one put right below it. The
        // sibling must share our parent, hence `top` and not `client`.
        if (i + 1 < placed.size()) {
            const std::uint32_t values[] = {placed[i + 1].top, XCB_STACK_MODE_BELOW};
            xcb_configure_window(connection_, placed[i].top, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 values);
        } else {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(connection_, placed[i].top, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
    }
    xcb_flush(connection_);
}

} // namespace platform
