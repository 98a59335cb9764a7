#include "Platform/Desktop.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

extern char** environ;

namespace platform {

namespace {

constexpr int kShowItemsTimeoutMilliseconds = 3000;
constexpr std::chrono::milliseconds kHandlerPollInterval{20};

// A file manager resolves no relative paths: ours are made absolute first.
std::filesystem::path absolutePath(const std::filesystem::path& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return (absolute.empty() ? path : absolute).lexically_normal();
}

QUrl fileURL(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(absolutePath(path).string()));
}

// Starts the handler in a session of its own (a terminal's Ctrl+C that ends
// us leaves the browser alone), reading from /dev/null; -1 when it could not
// start.
pid_t startHandler(const QString& program, const QUrl& url) {
    std::string path = program.toStdString();
    std::string argument = url.toString(QUrl::FullyEncoded).toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    char* argv[] = {path.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Reaps a handler that outlived its verdict window whenever it ends.
void reapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Polls the handler from the GUI thread's event loop until it ends or the
// window closes, then answers once. The poll stops with the application.
void awaitVerdict(pid_t pid, std::chrono::milliseconds window, Desktop::Outcome outcome) {
    auto* poll = new QTimer(QCoreApplication::instance());
    const auto deadline = std::chrono::steady_clock::now() + window;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, pid, deadline, outcome = std::move(outcome)] {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == 0 && std::chrono::steady_clock::now() < deadline) return;
        poll->stop();
        poll->deleteLater();
        if (ended == 0) {
            reapLater(pid);
            outcome(true);
            return;
        }
        if (ended < 0) {
            // Reaped elsewhere: its answer is gone, and it did start.
            outcome(true);
            return;
        }
        const bool opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!opened) {
            if (WIFEXITED(status))
                qWarning("Desktop: xdg-open could not open a link (exit status %d)", WEXITSTATUS(status));
            else
                qWarning("Desktop: xdg-open ended by signal %d before opening a link", WTERMSIG(status));
        }
        outcome(opened);
    });
    poll->start(kHandlerPollInterval);
}

void openWithSystemHandler(const QUrl& url, std::chrono::milliseconds window, const Desktop::Outcome& outcome) {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const bool onGUIThread = gui && QThread::currentThread() == gui->thread();
    const QString handler = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!handler.isEmpty() && onGUIThread) {
        const pid_t pid = startHandler(handler, url);
        if (pid < 0) {
            qWarning("Desktop: could not start xdg-open");
            outcome(false);
            return;
        }
        awaitVerdict(pid, window, outcome);
        return;
    }
    if (!handler.isEmpty()) {
        outcome(QProcess::startDetached(handler, {url.toString(QUrl::FullyEncoded)}));
        return;
    }
    // Without xdg-open Qt tries the browsers it knows ($BROWSER, common names);
    // a tool without a GUI application has nothing else to try.
    outcome(gui && QDesktopServices::openUrl(url));
}

bool isWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

Desktop::Opener answering(Desktop::ImmediateOpener opener) {
    if (!opener) return {};
    return [opener = std::move(opener)](const QUrl& url, const Desktop::Outcome& outcome) { outcome(opener(url)); };
}

bool refusedLink(const QUrl& url) {
    if (isWebLink(url)) return false;
    // The scheme only: the rest of a link may carry a token.
    qWarning("Desktop: refused to open a link with scheme \"%s\"; only http(s) links with a host are opened",
             qUtf8Printable(url.scheme().left(32)));
    return true;
}

// The handler runs on the GUI thread: an answer from elsewhere goes there.
void tellUnopened(const Desktop::UnopenedHandler& handler, const Desktop::Unopened& unopened) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!handler || !app) return;
    if (QThread::currentThread() == app->thread()) {
        handler(unopened);
        return;
    }
    QMetaObject::invokeMethod(
        app, [handler, unopened] { handler(unopened); }, Qt::QueuedConnection);
}

} // namespace

Desktop::Opener Desktop::systemOpener(std::chrono::milliseconds verdictWindow) {
    return [verdictWindow](const QUrl& url, Outcome outcome) { openWithSystemHandler(url, verdictWindow, outcome); };
}

Desktop& Desktop::shared() {
    static Desktop desktop(systemOpener());
    return desktop;
}

Desktop::Desktop(Opener opener) : opener_(std::move(opener)) {}

Desktop::Desktop(ImmediateOpener opener) : opener_(answering(std::move(opener))) {}

Desktop::Opener Desktop::setOpener(Opener opener) {
    std::lock_guard lock(mutex_);
    std::swap(opener_, opener);
    return opener;
}

Desktop::Opener Desktop::setOpener(ImmediateOpener opener) { return setOpener(answering(std::move(opener))); }

Desktop::Opener Desktop::currentOpener() {
    std::lock_guard lock(mutex_);
    return opener_;
}

void Desktop::setUnopenedHandler(UnopenedHandler handler) {
    std::lock_guard lock(mutex_);
    unopenedHandler_ = std::move(handler);
}

bool Desktop::tellsUnopened() {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(unopenedHandler_);
}

Desktop::UnopenedHandler Desktop::currentUnopenedHandler() {
    std::lock_guard lock(mutex_);
    return unopenedHandler_;
}

bool Desktop::open(const QUrl& url, Unopened unopened) {
    const Opener opener = currentOpener();
    // The handler of the moment of the request; the desktop may be gone when
    // a late verdict comes.
    const UnopenedHandler handler = currentUnopenedHandler();
    if (!opener) {
        tellUnopened(handler, unopened);
        return false;
    }
    // An answer given inside the call is the result; a later one comes after
    // the caller has been told the URL was handed over. A failure either way
    // goes to the unopened handler.
    struct Answer {
        std::mutex mutex;
        bool returned = false;
        std::optional<bool> opened;
    };
    auto answer = std::make_shared<Answer>();
    opener(url, [answer, handler, unopened](bool opened) {
        {
            std::lock_guard lock(answer->mutex);
            if (!answer->returned) answer->opened = opened;
        }
        if (!opened) tellUnopened(handler, unopened);
    });
    std::lock_guard lock(answer->mutex);
    answer->returned = true;
    return answer->opened.value_or(true);
}

bool Desktop::openWebLink(const QUrl& url) {
    return !refusedLink(url) && open(url, {Unopened::Kind::webPage, url.toString(QUrl::FullyEncoded).toStdString()});
}

void Desktop::openWebLink(const QUrl& url, Outcome outcome) {
    const Opener opener = refusedLink(url) ? Opener() : currentOpener();
    if (!opener) {
        if (outcome) outcome(false);
        return;
    }
    opener(url, [outcome = std::move(outcome)](bool opened) {
        if (outcome) outcome(opened);
    });
}

bool Desktop::openWebLink(const std::string& url) {
    return openWebLink(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool Desktop::showItems(const std::vector<std::filesystem::path>& items) {
    if (items.empty()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QStringList uris;
        for (const auto& item : items) uris << fileURL(item).toString(QUrl::FullyEncoded);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << uris << QString();
        const QDBusMessage reply = bus.call(call, QDBus::Block, kShowItemsTimeoutMilliseconds);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
    }
    return openFolder(absolutePath(items.front()).parent_path());
}

bool Desktop::openFolder(const std::filesystem::path& folder) {
    return open(fileURL(folder), {Unopened::Kind::folder, absolutePath(folder).string()});
}

bool Desktop::openFile(const std::filesystem::path& file) {
    return open(fileURL(file), {Unopened::Kind::file, absolutePath(file).string()});
}

} // namespace platform
