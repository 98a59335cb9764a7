#pragma once
// One runtime log per application: rotating JSON-lines files under
// $XDG_STATE_HOME/Tavrel/<App>/logs, mirrored to the system log. Secrets are
// masked before a message leaves the process. Every operation may be called
// from any thread; file work is serialised by the logger's own lock.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Foundation/VeskLogEntry.hpp"

class VeskAppLogger {
public:
    using VersionProvider = std::function<VeskAppVersion()>;
    // Receives every line for the system log: the level, the identifier
    // ("com.tavrel.<slug>") and the text "[category] message". Called outside
    // the file lock, from the logging thread.
    using SystemLogSink = std::function<void(VeskLogLevel, const std::string& identifier, const std::string& text)>;
    // Receives the one-line report of a failed write (default: standard error).
    using FailureSink = std::function<void(const std::string& line)>;

    static constexpr std::uint64_t kDefaultMaxFileBytes = 2 * 1024 * 1024;
    static constexpr std::int64_t kDefaultMaxRotatedFiles = 5;

    // The process-wide logger for `appName` (exact, case-sensitive match).
    // The provider is used only when the logger is created; without one the
    // main bundle's version is read at every write ("1.0.0" / "100" fallback).
    static VeskAppLogger& shared(const std::string& appName, std::function<VeskAppVersion()> versionProvider = {});

    // Creates nothing on disk. Without `directory` the folder is
    // $XDG_STATE_HOME/Tavrel/<appName>/logs. Limits are raised to at least
    // 4096 bytes and 1 rotated file. Without a provider the main bundle's
    // version is read at every write.
    VeskAppLogger(std::string appName, std::optional<std::filesystem::path> directory = std::nullopt,
                  std::uint64_t maxFileBytes = kDefaultMaxFileBytes,
                  std::int64_t maxRotatedFiles = kDefaultMaxRotatedFiles, VersionProvider versionProvider = {});

    VeskAppLogger(const VeskAppLogger&) = delete;
    VeskAppLogger& operator=(const VeskAppLogger&) = delete;

    const std::string& appName() const { return appName_; }
    const std::filesystem::path& logDirectory() const { return logDirectory_; }
    const std::filesystem::path& currentLogFile() const { return currentLogFile_; }
    std::uint64_t maxFileBytes() const { return maxFileBytes_; }
    std::int64_t maxRotatedFiles() const { return maxRotatedFiles_; }
    // "my-app" for "My App"; the file name stem and the system-log suffix.
    const std::string& slug() const { return slug_; }
    std::string systemLogIdentifier() const { return "com.tavrel." + slug_; }
    // slug.log.<index>, index 1 = newest rotated file.
    std::filesystem::path rotatedLogFile(std::int64_t index) const;

    // Writes one line; never throws. Failures go to the failure sink.
    void log(VeskLogLevel level, const std::string& category, const std::string& message);
    void debug(const std::string& message, const std::string& category);
    void info(const std::string& message, const std::string& category);
    void warn(const std::string& message, const std::string& category);
    void error(const std::string& message, const std::string& category);

    // Entries of the current file, newest first; a limit below 1 gives none.
    std::vector<VeskLogEntry> recentEntries(int limit, VeskLogLevel minimumLevel = VeskLogLevel::debug) const;
    // "[timestamp] [LEVEL] [vVERSION#BUILD] [category] message" lines, oldest first.
    std::string exportPlainText(int limit, VeskLogLevel minimumLevel = VeskLogLevel::debug) const;
    // Shows the current file in the file manager, or opens the folder.
    void revealInFinder() const;
    // Deletes the current and rotated files; the folder stays.
    void clear();

    // The masking step of `log` on its own.
    static std::string redactSecrets(const std::string& text);

    // Test and embedding hooks. An empty function restores the default.
    void setSystemLogSink(SystemLogSink sink);
    void setFailureSink(FailureSink sink);

private:
    void rotateIfNeededLocked();
    void report(const std::string& reason) const;

    std::string appName_;
    std::string slug_;
    std::filesystem::path logDirectory_;
    std::filesystem::path currentLogFile_;
    std::uint64_t maxFileBytes_;
    std::int64_t maxRotatedFiles_;
    VersionProvider versionProvider_;

    mutable std::mutex lock_;
    mutable std::mutex sinkLock_;
    SystemLogSink systemLogSink_;
    FailureSink failureSink_;
};
