#pragma once
// The window-system helper on X11: EWMH hints and requests, restacking and
// input grabs through Qt's own xcb connection (so Qt receives the grabbed
// events), the frontmost-application observer on a connection of its own.
// GUI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include "Platform/WindowSystem/WindowSystem.hpp"
#include "Platform/X11/X11WindowProperties.hpp"

namespace platform {

class X11WindowSystem final : public QObject, public WindowSystem, private QAbstractNativeEventFilter {
public:
    // Nothing when Qt does not run on its xcb plugin.
    static std::unique_ptr<X11WindowSystem> onQtConnection();
    ~X11WindowSystem() override;

    void setLevel(QWindow& window, WindowLevel level) override;
    void setSticky(QWindow& window, bool sticky) override;
    void setSkipTaskbarAndPager(QWindow& window, bool skip) override;
    void showWithoutActivating(QWindow& window) override;

    std::vector<Monitor> monitors() override;
    void showOverlay(QWindow& window, const Monitor& monitor) override;
    std::unique_ptr<InputGrab> grabInput(QWindow& window) override;

    void activate(WId window) override;
    std::optional<ApplicationWindow> frontmostApplication() override;
    std::optional<ApplicationWindow> topmostWindowOfOtherProcess() override;
    std::unique_ptr<FrontmostObserver>
    observeFrontmostApplication(std::function<void(const ApplicationWindow&)> changed) override;

    bool hasCompositor() override;

    // The shared record of which grab is current; public for the grab object.
    struct GrabOwner;

private:
    X11WindowSystem(xcb_connection_t* connection, xcb_window_t root, int screenNumber);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Coalesced: runs once from the event loop after the changes of this turn.
    void scheduleRestack();
    void restack();
    // _NET_WM_STATE: a client message once mapped, the property before.
    void changeState(QWindow& window, bool add, xcb_atom_t first, xcb_atom_t second);
    void sendToRoot(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data);

    struct Leveled {
        QPointer<QWindow> window;
        WindowLevel level;
        bool exposed = false;
    };

    xcb_connection_t* connection_;
    xcb_window_t root_;
    int screenNumber_;
    x11::EwmhAtoms atoms_;
    xcb_atom_t restackWindowAtom_;
    std::vector<Leveled> leveled_;
    std::set<xcb_window_t> watchedFrames_;
    bool restackPending_ = false;
    std::shared_ptr<GrabOwner> grabOwner_;
};

} // namespace platform
