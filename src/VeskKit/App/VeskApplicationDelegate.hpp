#pragma once
// What the launcher tells an application about its life: once when the event
// loop has started, and at every reopen (on this desktop: a second launch by
// the same user). GUI thread only.

class VeskApplicationDelegate {
public:
    virtual ~VeskApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching() {}
    // `hasVisibleWindows`: whether any of the application's windows is shown.
    virtual bool applicationShouldHandleReopen(bool hasVisibleWindows) {
        (void)hasVisibleWindows;
        return true;
    }
};
