/*
 * Starts a browser process in the constructor, attaches to one page, and kills and reaps the
 * process in the destructor. load() writes a page into the temporary directory, navigates to it
 * and stores the id of its isolated world in context_, so it must come before run() and runJSON(),
 * which evaluate there; evaluateInPage() needs no such world. Their requests go through command(),
 * which blocks until the reply with its own id arrives, while nextMessage() cuts replies out of
 * buffer_. The id counter, buffer and context are shared without a lock, so one object serves one
 * thread at a time.
 */
#pragma once
// Headless Chromium driven over the DevTools protocol on a pipe
// (--remote-debugging-pipe: commands on the child's fd 3, replies on fd 4,
// each message ended by a NUL byte). One page; programs are evaluated in an
// isolated world created once per loaded document, as the page agent's hosts
// do. For tests only: every failure throws std::runtime_error.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>

#include "Platform/JSON.hpp"
#include "support/TestEnvironment.hpp"

// POSIX leaves this declaration to the program. posix_spawn is handed it so that the browser
// inherits the test's environment.
extern char** environ;

namespace testsupport {

class HeadlessChromium {
public:
    // The browser's path, or nothing when it is not installed.
    static std::optional<std::string> executable() {
        // findExecutable returns an empty path when PATH holds no match, so nullopt means that
        // both names failed.
        for (const char* name : {"chromium", "chromium-browser"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!path.isEmpty()) return path.toStdString();
        }
        return std::nullopt;
    }

    explicit HeadlessChromium(const std::string& binary) {
        int commands[2], replies[2];
        // Close-on-exec keeps these descriptors out of the browser. The copies that dup2 makes in
        // the child do not carry the flag, so just 3 and 4 survive the exec.
        if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        // Keep our ends clear of 3 and 4, which the child's dup2 targets.
        const auto high = [](int fd) {
            // Takes the lowest free descriptor from 10 up. If childOut sat on 3, the child's first
            // dup2 would overwrite it before the second could copy it; a dup2 of 3 onto itself
            // could leave close-on-exec set.
            const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
            close(fd);
            return moved;
        };
        const int childIn = high(commands[0]);
        toBrowser_ = high(commands[1]);
        fromBrowser_ = high(replies[0]);
        const int childOut = high(replies[1]);

        const std::string profile = "--user-data-dir=" + (profile_.path() / "profile").string();
        std::vector<std::string> args = {binary,
                                         "--headless",
                                         "--no-sandbox",
                                         "--disable-gpu",
                                         "--disable-dev-shm-usage",
                                         "--disable-extensions",
                                         "--no-first-run",
                                         "--no-default-browser-check",
                                         "--window-size=1000,700",
                                         "--remote-debugging-pipe",
                                         profile,
                                         "about:blank"};
        // posix_spawn wants mutable pointers ended by a null one. They point into the strings of
        // args, which must stay unchanged until the spawn has returned.
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, childIn, 3);
        posix_spawn_file_actions_adddup2(&actions, childOut, 4);
        const int spawned = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The child has its own copies by now. Holding childOut open here would keep the reply
        // pipe alive after the browser exits, and read() could not report end of file.
        close(childIn);
        close(childOut);
        if (spawned != 0) throw std::runtime_error("could not start " + binary);

        // Both commands go to the browser itself, as no session exists yet. With "flatten", later
        // commands reach the page by carrying sessionId next to their id.
        const auto created = command("Target.createTarget", {{"url", "about:blank"}});
        const auto attached = command("Target.attachToTarget", {{"targetId", created["targetId"]}, {"flatten", true}});
        session_ = attached["sessionId"].get<std::string>();
    }

    // SIGKILL cannot be caught, so waitpid does not hang on a busy browser, and it leaves no
    // zombie behind. Members are destroyed after this body, so the browser process has ended
    // before profile_ goes.
    ~HeadlessChromium() {
        if (toBrowser_ >= 0) close(toBrowser_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fromBrowser_ >= 0) close(fromBrowser_);
    }
    // The object owns a process and two descriptors; a copy would close and kill the same ones a
    // second time.
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // Loads `html` from a file (so the page has a real URL) and opens a fresh
    // isolated world on it.
    void load(const std::string& html, const std::string& name = "page.html") {
        const auto file = profile_.path() / name;
        {
            std::FILE* out = std::fopen(file.c_str(), "wb");
            if (!out) throw std::runtime_error("cannot write fixture");
            std::fwrite(html.data(), 1, html.size(), out);
            // Closing flushes the text to the file, which must happen before the navigation below
            // reads it.
            std::fclose(out);
        }
        url_ = "file://" + file.string();
        command("Page.navigate", {{"url", url_}}, true);
        for (int i = 0; i < 500; ++i) {
            // The reply to Page.navigate can come before the document is ready. "complete" alone
            // proves little, since about:blank reports it too, so the address must match as well.
            // That needs a `name` which a URL holds without escaping.
            if (evaluateInPage("document.readyState") == "complete" &&
                evaluateInPage("location.href") == platform::JSON(url_))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const auto tree = command("Page.getFrameTree", platform::JSON::object(), true);
        // The root of the frame tree is the page's main frame. A navigation ends the old
        // document's worlds, so context_ is replaced on each load.
        const auto world = command("Page.createIsolatedWorld",
                                   {{"frameId", tree["frameTree"]["frame"]["id"]}, {"worldName", "vesk-agent"}}, true);
        context_ = world["executionContextId"].get<int>();
    }
    const std::string& url() const { return url_; }

    // A generated program in the isolated world; its string result.
    std::string run(const std::string& program) {
        const auto value = evaluate(program, context_);
        // A program has to end in a string. Anything else, including undefined, which evaluate()
        // turns into null, throws with the value in the message.
        if (!value.is_string()) throw std::runtime_error("program returned " + value.dump());
        return value.get<std::string>();
    }
    // The program's JSON result.
    platform::JSON runJSON(const std::string& program) { return platform::json::parse(run(program)); }
    // An expression in the page's own world, by value.
    platform::JSON evaluateInPage(const std::string& expression) { return evaluate(expression, std::nullopt); }

private:
    platform::JSON evaluate(const std::string& expression, std::optional<int> context) {
        // returnByValue asks for the result as JSON instead of a remote handle, and awaitPromise
        // makes the reply wait for a promise to settle.
        platform::JSON params{{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}};
        if (context) params["contextId"] = *context;
        const auto reply = command("Runtime.evaluate", params, true);
        if (reply.contains("exceptionDetails"))
            throw std::runtime_error("page exception: " + reply["exceptionDetails"].dump());
        const auto& result = reply["result"];
        // An undefined result has no "value" member and becomes JSON null.
        return result.contains("value") ? result["value"] : platform::JSON();
    }

    platform::JSON command(const std::string& method, const platform::JSON& params, bool inSession = false) {
        const int id = ++lastId_;
        platform::JSON message{{"id", id}, {"method", method}, {"params", params}};
        if (inSession) message["sessionId"] = session_;
        std::string text = message.dump();
        text.push_back('\0');
        // write() may take just part of a long message, so the loop goes on from the first unsent
        // byte.
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t n = write(toBrowser_, text.data() + sent, text.size() - sent);
            if (n <= 0) throw std::runtime_error("browser pipe closed");
            sent += static_cast<std::size_t>(n);
        }
        for (;;) {
            const auto reply = platform::JSON::parse(nextMessage());
            // What is skipped here is dropped for good, so no later call can wait for an event
            // that arrived during this one.
            if (!reply.contains("id") || reply["id"] != id) continue; // events and other replies
            if (reply.contains("error")) throw std::runtime_error(method + ": " + reply["error"].dump());
            return reply["result"];
        }
    }

    std::string nextMessage() {
        // Fixed on entry, so a message arriving in pieces does not extend it. command() gets a new
        // 30 seconds for each message it reads.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            // Searched before polling, because one read can bring several messages. With "A\0B\0C"
            // buffered, this call returns A, the next returns B, and C stays until its NUL
            // arrives.
            if (const auto end = buffer_.find('\0'); end != std::string::npos) {
                std::string message = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return message;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) throw std::runtime_error("no reply from the browser");
            pollfd fd{fromBrowser_, POLLIN, 0};
            // A timeout and an interrupting signal both go round again; the deadline check above
            // decides whether to give up.
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[65536];
            const ssize_t n = read(fromBrowser_, chunk, sizeof chunk);
            if (n <= 0) throw std::runtime_error("the browser closed its pipe");
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    TempDir profile_;
    pid_t pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    // Bytes read but not yet returned; the tail may be an unfinished message.
    std::string buffer_;
    std::string session_;
    std::string url_;
    int context_ = 0;
    int lastId_ = 0;
};

} // namespace testsupport
