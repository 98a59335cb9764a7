#pragma once
// How the credits account hands a web page to the user's browser: returns
// false when no browser took the URL and nobody told the user, so a caller
// can show the address instead. The default goes through platform::Desktop
// (xdg-open) on the GUI thread, whose unopened handler (the application's
// notice) tells of a failure; called from another thread it hands the URL to
// the GUI thread and answers true at once. Tests pass their own.

#include <functional>

#include <QUrl>

using VeskUrlOpener = std::function<bool(const QUrl&)>;

namespace vesk {
VeskUrlOpener desktopUrlOpener();
// True for an https URL with a host: what a server reply may send to the desktop.
bool isSecureWebURL(const QUrl& url);
} // namespace vesk
