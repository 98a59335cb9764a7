#include "VeskKit/Interop/VeskSuiteApp.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "Platform/Bundle.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/App/VeskSingleInstance.hpp"
#include "VeskKit/Interop/VeskBinaryLocator.hpp"

extern char** environ;

namespace vesk::suite {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr std::string_view kSymbols[] = {
#define VESK_SUITE_APP_SYMBOL(name, raw, symbol) symbol,
    VESK_SUITE_APPS(VESK_SUITE_APP_SYMBOL)
#undef VESK_SUITE_APP_SYMBOL
};

std::optional<long> busOwnerProcessID(const std::string& service) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return std::nullopt;
    const QString name = QString::fromStdString(service);
    const auto owned = bus.interface()->isServiceRegistered(name);
    if (!owned.isValid() || !owned.value()) return std::nullopt;
    const auto pid = bus.interface()->servicePid(name);
    if (!pid.isValid()) return 0;
    return static_cast<long>(pid.value());
}

std::optional<long> processOfUserNamed(const std::string& stemName) {
    std::error_code ec;
    const uid_t me = getuid();
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        struct stat info {};
        if (stat(it->path().c_str(), &info) != 0 || info.st_uid != me) continue;
        std::ifstream comm(it->path() / "comm");
        std::string line;
        if (std::getline(comm, line) && lower(line) == stemName) return std::stol(name);
    }
    return std::nullopt;
}

} // namespace

std::string stem(VeskSuiteApp app) { return lower(platform::rawValue(app)); }

std::string bundleIdentifier(VeskSuiteApp app) { return "com.tavrel." + stem(app); }

std::string_view symbolName(VeskSuiteApp app) { return kSymbols[static_cast<int>(app)]; }

std::vector<std::filesystem::path> installSearchDirectories(VeskSuiteApp app) {
    std::vector<std::filesystem::path> dirs;
    const auto exe = platform::Bundle::executablePath();
    if (!exe.empty()) dirs.push_back(exe.parent_path());
    dirs.push_back(platform::XdgPaths::home() / ".local/bin");
    dirs.emplace_back("/usr/local/bin");
    dirs.emplace_back("/usr/bin");
    dirs.push_back(std::filesystem::path("/opt/tavrel") / std::string(platform::rawValue(app)) / "bin");
    return dirs;
}

std::optional<std::filesystem::path> installedPath(VeskSuiteApp app) {
    const std::string name = stem(app);
    for (const auto& dir : installSearchDirectories(app)) {
        const auto candidate = dir / name;
        if (VeskBinaryLocator::isSafeExecutable(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<long> runningProcessID(VeskSuiteApp app) {
    if (auto owner = busOwnerProcessID(bundleIdentifier(app))) return owner;
    return processOfUserNamed(stem(app));
}

bool isRunning(VeskSuiteApp app) { return runningProcessID(app).has_value(); }

bool launch(VeskSuiteApp app) {
    const std::string service = bundleIdentifier(app);
    if (busOwnerProcessID(service)) {
        auto call = QDBusMessage::createMethodCall(QString::fromStdString(service),
                                                   QString::fromStdString(VeskSingleInstance::objectPath(service)),
                                                   VeskSingleInstance::kInterface, "Activate");
        QDBusConnection::sessionBus().send(call);
        return true;
    }
    if (processOfUserNamed(stem(app))) return true; // running without a bus name: nothing to ask it
    const auto path = installedPath(app);
    if (!path) return false;

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = path->string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int status = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (status != 0) return true; // the request was made; its failure is not observed
    std::thread([pid] {
        int ignored = 0;
        waitpid(pid, &ignored, 0);
    }).detach();
    return true;
}

} // namespace vesk::suite
