#pragma once
// The desktop's handlers for what the user asks to see: web links in the
// browser, files shown selected in the file manager, folders and files
// opened. Stands for the other platform's workspace calls; nothing else in
// the code hands links or files to the desktop. Each request is answered:
// the answering calls tell their caller, the others tell the unopened
// handler the application installs, so no failure passes unseen. The
// answering calls never block; the others block at most a few seconds on
// the session bus. Any thread.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QUrl>

namespace platform {

class Desktop {
public:
    // Told once whether the desktop's handler took a URL: inside the call
    // when that is known at once, else later on the GUI thread.
    using Outcome = std::function<void(bool opened)>;
    // Hands one URL (a web link, or a file: URL of a folder) to the desktop's
    // default handler and answers through the outcome.
    using Opener = std::function<void(const QUrl&, Outcome)>;
    // An opener that knows at once whether the URL was handed over.
    using ImmediateOpener = std::function<bool(const QUrl&)>;

    // What a request without an outcome did not open, for the user to reach
    // by hand: the link, or the path of the folder or file.
    struct Unopened {
        enum class Kind { webPage, folder, file };
        Kind kind = Kind::webPage;
        std::string target;
    };
    using UnopenedHandler = std::function<void(const Unopened&)>;

    // How long xdg-open has to report that it could not open a URL.
    static constexpr std::chrono::milliseconds kHandlerVerdictWindow{5000};

    // The process's desktop, opening through the system's handler.
    static Desktop& shared();
    explicit Desktop(Opener opener);
    explicit Desktop(ImmediateOpener opener);

    // The system's handler. On the GUI thread it runs xdg-open and waits for
    // its answer without blocking: a failed exit is a failure, a handler still
    // running after `verdictWindow` took the URL (without a desktop
    // environment xdg-open runs the browser itself and returns when the browser
    // quits; it is never stopped). Without xdg-open, Qt looks for a browser of
    // its own. Off the GUI thread it only knows whether xdg-open started.
    static Opener systemOpener(std::chrono::milliseconds verdictWindow = kHandlerVerdictWindow);

    // Only http and https links with a host reach the desktop; anything else
    // is refused, reported as a warning naming the scheme, and answered false.
    // True when the link was handed over. A handler that fails, now or
    // later, is told to the unopened handler (a refused link is not).
    bool openWebLink(const QUrl& url);
    bool openWebLink(const std::string& url);
    // The same, answering through `outcome` once the handler's verdict is in;
    // a refused link is answered false at once.
    void openWebLink(const QUrl& url, Outcome outcome);
    // Asks org.freedesktop.FileManager1.ShowItems on the session bus; when no
    // file manager answers, opens the folder of the first item instead. True
    // when either request was handed over; false for no items.
    bool showItems(const std::vector<std::filesystem::path>& items);
    // Opens a folder, or a file, with the desktop's default handler.
    bool openFolder(const std::filesystem::path& folder);
    bool openFile(const std::filesystem::path& file);

    // Told on the GUI thread of each failure of the calls above that answer
    // no outcome. None by default: failures are then only logged.
    void setUnopenedHandler(UnopenedHandler handler);
    // Whether a handler tells the user of those failures.
    bool tellsUnopened();

    // Test hook: replaces the opener and returns the one it replaced.
    Opener setOpener(Opener opener);
    Opener setOpener(ImmediateOpener opener);

private:
    Opener currentOpener();
    UnopenedHandler currentUnopenedHandler();
    bool open(const QUrl& url, Unopened unopened);

    std::mutex mutex_;
    Opener opener_;
    UnopenedHandler unopenedHandler_;
};

} // namespace platform
