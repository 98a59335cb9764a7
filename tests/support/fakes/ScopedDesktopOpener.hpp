#pragma once
// Intercepts what the process's desktop would open (links, folders) for one
// scope, so no test starts the real xdg-open; records each URL and answers
// at once whether it opened, as `opens` says.

#include <vector>

#include <QUrl>

#include "Platform/Desktop.hpp"

namespace testsupport {

class ScopedDesktopOpener {
public:
    ScopedDesktopOpener()
        : previous_(platform::Desktop::shared().setOpener([this](const QUrl& url) {
              opened.push_back(url);
              return opens;
          })) {}
    ~ScopedDesktopOpener() { platform::Desktop::shared().setOpener(std::move(previous_)); }
    ScopedDesktopOpener(const ScopedDesktopOpener&) = delete;
    ScopedDesktopOpener& operator=(const ScopedDesktopOpener&) = delete;

    std::vector<QUrl> opened;
    bool opens = true;

private:
    platform::Desktop::Opener previous_;
};

} // namespace testsupport
