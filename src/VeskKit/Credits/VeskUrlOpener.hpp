#pragma once
// How the credits account hands a web page to the user's browser: returns
// whether a browser took the URL, so a caller can show the address instead.
// The default goes through platform::Desktop (xdg-open) on the GUI thread;
// called from another thread it hands the URL to the GUI thread and answers
// true at once. Tests pass their own.

#include <functional>

#include <QUrl>

using VeskUrlOpener = std::function<bool(const QUrl&)>;

namespace vesk {
VeskUrlOpener desktopUrlOpener();
// True for an https URL with a host: what a server reply may send to the desktop.
bool isSecureWebURL(const QUrl& url);
} // namespace vesk
