#pragma once
// The application's top-level windows as the activation logic sees them,
// in the order the desktop lists them. Implemented over Qt widgets by the kit's
// UI library and by a fake in tests. GUI thread only.

#include <cstdint>
#include <vector>

class VeskApplicationWindows {
public:
    using WindowID = std::uintptr_t;
    struct Window {
        WindowID id = 0;
        bool canBecomeMain = false; // a normal window that takes focus
        bool isPanel = false;       // floating palettes, HUDs, tool windows
        bool isMinimized = false;
    };

    virtual ~VeskApplicationWindows() = default;
    virtual std::vector<Window> windows() const = 0;
    virtual void activateApplication() = 0;
    virtual void restore(WindowID window) = 0;
    virtual void makeKeyAndOrderFront(WindowID window) = 0;
};
