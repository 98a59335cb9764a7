#pragma once
// The desktop's handlers for what the user asks to see: web links in the
// browser, files shown selected in the file manager, folders opened. Stands
// for the other platform's workspace calls; nothing else in the code hands
// links or files to the desktop. Blocking (at most a few seconds on the
// session bus); any thread.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QUrl>

namespace platform {

class Desktop {
public:
    // Hands one URL (a web link, or a file: URL of a folder) to the desktop's
    // default handler; true when it was handed over.
    using Opener = std::function<bool(const QUrl&)>;

    // The process's desktop, opening through the system's handler.
    static Desktop& shared();
    explicit Desktop(Opener opener);

    // Only http and https links with a host reach the desktop; anything else
    // is refused, reported as a warning naming the scheme, and answered false.
    bool openWebLink(const QUrl& url);
    bool openWebLink(const std::string& url);
    // Asks org.freedesktop.FileManager1.ShowItems on the session bus; when no
    // file manager answers, opens the folder of the first item instead. True
    // when either request was handed over; false for no items.
    bool showItems(const std::vector<std::filesystem::path>& items);
    // Opens a folder with the desktop's default handler.
    bool openFolder(const std::filesystem::path& folder);

    // Test hook: replaces the opener and returns the one it replaced.
    Opener setOpener(Opener opener);

private:
    bool open(const QUrl& url);

    std::mutex mutex_;
    Opener opener_;
};

} // namespace platform
