/*
 * Finds the suite's sibling applications on this desktop and starts them or brings them forward.
 * The names derive from the enum's raw value: lowercased it is the stem, and with a fixed prefix
 * the bus name, which also names the desktop entry and the activation file. installedRecord()
 * turns such a file into a record of what to start. The running check asks the session bus first
 * and falls back to a scan of /proc that needs the record's program. launch() takes these steps in
 * turn: activate the owner, look for a running process, start through the bus, spawn.
 */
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

#include "VeskKit/App/VeskSingleInstance.hpp"
#include "VeskKit/Interop/VeskBinaryLocator.hpp"
#include "VeskKit/Interop/VeskDesktopRecord.hpp"

extern char** environ;

namespace vesk::suite {

namespace {

// A sibling started by the bus has this long to take its name.
constexpr int kBusStartTimeoutMilliseconds = 5'000;

std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Built from the same list as VeskSuiteApp, so the position of a symbol equals the enum value that
// symbolName() uses as index.
constexpr std::string_view kSymbols[] = {
#define VESK_SUITE_APP_SYMBOL(name, raw, symbol) symbol,
    VESK_SUITE_APPS(VESK_SUITE_APP_SYMBOL)
#undef VESK_SUITE_APP_SYMBOL
};

// Nothing means no bus or no owner. An owner whose process number the bus cannot tell gives 0, so
// callers must test the optional and not the number.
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

bool samePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // Compares file identity, so a symlink and its target match. The empty case arises when
    // read_symlink fails, for instance on a process whose exe we may not read.
    return !a.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

// Whether /proc/<pid> runs `program`: as its executable, or as the script an
// interpreter was started with (the first or second argument).
bool runsProgram(const std::filesystem::path& process, const std::filesystem::path& program) {
    std::error_code ec;
    if (samePath(std::filesystem::read_symlink(process / "exe", ec), program)) return true;
    // The arguments are separated by NUL bytes. For a script started as /usr/bin/python3 /opt/tool
    // the first is the interpreter and the second matches the program.
    std::ifstream cmdline(process / "cmdline", std::ios::binary);
    std::string argument;
    for (int i = 0; i < 2 && std::getline(cmdline, argument, '\0'); ++i)
        if (samePath(argument, program)) return true;
    return false;
}

// A process of our user whose comm is the stem in any letter case and which
// runs the installed sibling's program; a tool that bears the name does not
// count, and without an installed sibling nothing does.
std::optional<long> processOfUserRunning(const std::string& stemName,
                                         const std::optional<std::filesystem::path>& program) {
    if (!program) return std::nullopt;
    std::error_code ec;
    const uid_t me = getuid();
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        struct stat info {};
        // A process may end while the scan runs; a failed stat then just skips it.
        if (stat(it->path().c_str(), &info) != 0 || info.st_uid != me) continue;
        std::ifstream comm(it->path() / "comm");
        std::string line;
        if (std::getline(comm, line) && lower(line) == stemName && runsProgram(it->path(), *program))
            return std::stol(name);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> resolvedProgram(const std::string& program) {
    // A name with a slash counts only as an absolute path: /opt/x/tool is checked as it stands,
    // bin/tool is refused, and a bare tool goes to the locator below.
    if (program.find('/') != std::string::npos) {
        const std::filesystem::path path(program);
        if (path.is_absolute() && VeskBinaryLocator::isSafeExecutable(path)) return path;
        return std::nullopt;
    }
    return VeskBinaryLocator::locate(program, {});
}

// Fills the program and arguments from an Exec line; false when it names
// nothing that can run.
bool takeExec(VeskSuiteAppRecord& record, const std::string& exec, bool fieldCodes) {
    const auto arguments = VeskDesktopRecord::splitExec(exec, fieldCodes);
    if (!arguments) return false;
    record.program = resolvedProgram(arguments->front());
    if (!record.program) return false;
    record.arguments.assign(arguments->begin() + 1, arguments->end());
    return true;
}

std::optional<VeskSuiteAppRecord> fromDesktopEntry(const std::filesystem::path& file) {
    const auto entry = VeskDesktopRecord::read(file, "Desktop Entry");
    if (!entry || entry->value("Type") != "Application" || entry->flag("Hidden")) return std::nullopt;
    // A TryExec that resolves to nothing makes the entry count as not installed, whatever Exec
    // says.
    if (const auto tryExec = entry->value("TryExec"); tryExec && !resolvedProgram(*tryExec)) return std::nullopt;
    VeskSuiteAppRecord record;
    record.kind = VeskSuiteAppRecord::Kind::desktopEntry;
    record.file = file;
    record.busActivatable = entry->flag("DBusActivatable");
    const auto exec = entry->value("Exec");
    const bool runs = exec && takeExec(record, *exec, true);
    // Without a runnable Exec the entry still counts if the bus can start it; its program is then
    // empty, and launch() has to allow for that.
    if (!runs && !record.busActivatable) return std::nullopt;
    return record;
}

std::optional<VeskSuiteAppRecord> fromBusService(const std::filesystem::path& file, const std::string& busName) {
    const auto service = VeskDesktopRecord::read(file, "D-BUS Service");
    // A file whose Name differs would start some other service, so it is refused despite its file
    // name.
    if (!service || service->value("Name") != busName) return std::nullopt;
    VeskSuiteAppRecord record;
    record.kind = VeskSuiteAppRecord::Kind::busActivation;
    record.file = file;
    record.busActivatable = true;
    const auto exec = service->value("Exec");
    if (!exec || !takeExec(record, *exec, false)) return std::nullopt;
    return record;
}

// unknown lets launch() go on to the record's Exec, failed makes it give up. Having no bus
// connection counts as unknown.
enum class BusStart { started, unknown, failed };

// Asks the session bus to start the owner of `name` from its activation
// file and waits for the answer: the name taken, or the start failed.
BusStart startByName(const std::string& name) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return BusStart::unknown;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("StartServiceByName"));
    call << QString::fromStdString(name) << 0u;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusStartTimeoutMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage) return BusStart::started;
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) return BusStart::unknown;
    // This includes a timeout: a sibling that needs 6 seconds to take its name is reported as
    // failed, though it may still come up.
    return BusStart::failed;
}

// Starts the program in a session of its own with stdin on /dev/null; false
// when it could not be executed.
bool spawnDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own keeps the sibling away from our terminal's signals, such as Ctrl+C or a
    // hangup.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int status = posix_spawn(&pid, texts.front().c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (status != 0) return false;
    // Someone must wait for the child or it stays a zombie after it exits. The thread copies pid
    // because this function returns without waiting for it.
    std::thread([pid] {
        int ignored = 0;
        waitpid(pid, &ignored, 0);
    }).detach();
    return true;
}

} // namespace

std::string stem(VeskSuiteApp app) { return lower(platform::rawValue(app)); }

std::string bundleIdentifier(VeskSuiteApp app) { return "com.tavrel." + stem(app); }

std::string_view symbolName(VeskSuiteApp app) { return kSymbols[static_cast<int>(app)]; }

std::vector<std::filesystem::path> desktopEntryCandidates(VeskSuiteApp app) {
    std::vector<std::filesystem::path> files;
    for (const auto& folder : VeskDesktopRecord::dataDirectories())
        files.push_back(folder / "applications" / (bundleIdentifier(app) + ".desktop"));
    return files;
}

std::vector<std::filesystem::path> busServiceCandidates(VeskSuiteApp app) {
    std::vector<std::filesystem::path> files;
    for (const auto& folder : VeskDesktopRecord::dataDirectories())
        files.push_back(folder / "dbus-1/services" / (bundleIdentifier(app) + ".service"));
    return files;
}

std::optional<VeskSuiteAppRecord> installedRecord(VeskSuiteApp app) {
    for (const auto& file : desktopEntryCandidates(app)) {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as found and
        // shadows the folders after it.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) continue;
        // The first entry found is the sibling's; later ones are shadowed by it.
        if (auto record = fromDesktopEntry(file)) return record;
        // An unusable entry ends only this search; the activation files are still tried, even
        // after a Hidden entry.
        break;
    }
    for (const auto& file : busServiceCandidates(app)) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) continue;
        if (auto record = fromBusService(file, bundleIdentifier(app))) return record;
        break;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> installedPath(VeskSuiteApp app) {
    const auto record = installedRecord(app);
    if (!record) return std::nullopt;
    // May be empty for an installed sibling that only the bus can start, so an empty path does not
    // prove that nothing is installed.
    return record->program;
}

std::optional<long> runningProcessID(VeskSuiteApp app) {
    // An owner is accepted without an installed record, while the scan finds nothing without one.
    if (auto owner = busOwnerProcessID(bundleIdentifier(app))) return owner;
    return processOfUserRunning(stem(app), installedPath(app));
}

bool isRunning(VeskSuiteApp app) { return runningProcessID(app).has_value(); }

bool launch(VeskSuiteApp app) {
    const std::string service = bundleIdentifier(app);
    if (busOwnerProcessID(service)) {
        auto call = QDBusMessage::createMethodCall(QString::fromStdString(service),
                                                   QString::fromStdString(VeskSingleInstance::objectPath(service)),
                                                   VeskSingleInstance::kInterface, "Activate");
        // The call is sent without waiting for an answer, so true does not mean that the copy came
        // forward.
        QDBusConnection::sessionBus().send(call);
        return true;
    }
    const auto record = installedRecord(app);
    if (!record) return false;
    // Running without a bus name: nothing to ask it.
    if (processOfUserRunning(stem(app), record->program)) return true;
    if (record->busActivatable) {
        const BusStart started = startByName(service);
        if (started == BusStart::started) return true;
        // A bus that does not know the activation file yet: run its Exec.
        if (started == BusStart::failed || !record->program) return false;
    }
    // program is set here: fromDesktopEntry() leaves it empty only for a bus-activatable entry,
    // and the branch above returns for such a record.
    return spawnDetached(*record->program, record->arguments);
}

} // namespace vesk::suite
