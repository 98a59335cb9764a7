#include "VeskKit/Foundation/VeskAppLogger.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <QDateTime>
#include <QUuid>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "Platform/Desktop.hpp"
#include "Platform/JSON.hpp"
#include "Platform/Text.hpp"
#include "Platform/XdgPaths.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMinFileBytes = 4096;
constexpr std::int64_t kMinRotatedFiles = 1;
constexpr mode_t kLogFileMode = 0600;
// Reads see at most this many times the rotation size, from the end: a file
// grown past it by another writer (or planted) costs no more than that.
constexpr std::uint64_t kReadWindowRotations = 2;

struct MaskRule {
    const char* pattern;
    const char* replacement;
};

// Applied in order, each to the previous result. The last two catch values
// written in quotes, which the unquoted rule stops at.
constexpr MaskRule kMaskRules[] = {
    {R"((?i)(bearer\s+)[A-Za-z0-9._\-]{8,})", "$1[REDACTED]"},
    {R"(\bsk-[A-Za-z0-9_\-]{10,}\b)", "[REDACTED_KEY]"},
    {R"(\bAIza[A-Za-z0-9\-_]{16,}\b)", "[REDACTED_KEY]"},
    // Well-known token shapes: GitHub, GitLab, Slack, AWS, Stripe, Hugging Face, Google OAuth, JWT.
    {R"(\b(?:gh[pousr]_[A-Za-z0-9]{20,}|github_pat_[A-Za-z0-9_]{20,}|glpat-[A-Za-z0-9_\-]{20,})"
     R"(|xox[abposr]-[A-Za-z0-9\-]{10,}|(?:AKIA|ASIA)[0-9A-Z]{16}|[rs]k_(?:live|test)_[A-Za-z0-9]{16,})"
     R"(|hf_[A-Za-z0-9]{20,}|ya29\.[A-Za-z0-9_\-]{20,})"
     R"(|eyJ[A-Za-z0-9_\-]{8,}\.eyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,})(?![A-Za-z0-9_\-]))",
     "[REDACTED_KEY]"},
    // Credentials inside a URL: scheme://user:password@host.
    {R"(\b([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/@:]+:[^\s/@]*@)", "$1[REDACTED]@"},
    // Basic authorisation: after "Authorization:" in any case, or the
    // header's own capitalised "Basic" with a base64 value.
    {R"(((?i:authorization)["']?\s*[:=]\s*["']?(?i:basic)\s+)[^\s,;"']+)", "$1[REDACTED]"},
    {R"(\b(Basic\s+)[A-Za-z0-9+/]{8,}={0,2}(?![A-Za-z0-9+/=]))", "$1[REDACTED]"},
    {R"((?i)((?:api[_\-]?key|token|secret|password)\s*[=:]\s*)[^\s,;"']+)", "$1[REDACTED]"},
    {R"((?i)((?:api[_\-]?key|token|secret|password)["']?\s*[=:]\s*")(?:[^"\\]|\\.)+")", "$1[REDACTED]\""},
    {R"((?i)((?:api[_\-]?key|token|secret|password)["']?\s*[=:]\s*')(?:[^'\\]|\\.)+')", "$1[REDACTED]'"},
};

struct CompiledRule {
    std::unique_ptr<icu::RegexPattern> pattern;
    icu::UnicodeString replacement;
};

const std::vector<CompiledRule>& compiledRules() {
    static const std::vector<CompiledRule> rules = [] {
        std::vector<CompiledRule> compiled;
        for (const auto& rule : kMaskRules) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError parseError{};
            std::unique_ptr<icu::RegexPattern> pattern(
                icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(rule.pattern), 0, parseError, status));
            // A rule that does not compile is skipped; the text passes on unchanged.
            if (U_FAILURE(status) || !pattern) continue;
            compiled.push_back({std::move(pattern), icu::UnicodeString::fromUTF8(rule.replacement)});
        }
        return compiled;
    }();
    return rules;
}

VeskAppVersion bundleVersion() { return VeskAppVersion::current(platform::Bundle::main(), "1.0.0", "100"); }

std::string makeSlug(const std::string& appName) {
    std::string slug = platform::text::toLower(appName);
    for (char& c : slug)
        if (c == ' ') c = '-';
    return slug;
}

std::string nowTimestamp() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }

std::string newUUID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

int syslogPriority(VeskLogLevel level) {
    switch (level) {
    case VeskLogLevel::debug: return LOG_DEBUG;
    case VeskLogLevel::info: return LOG_INFO;
    case VeskLogLevel::warn:
    case VeskLogLevel::error: return LOG_ERR;
    }
    return LOG_INFO;
}

// openlog keeps the identifier pointer, so identifiers live for the process.
void writeToSyslog(VeskLogLevel level, const std::string& identifier, const std::string& text) {
    static std::mutex syslogLock;
    static std::set<std::string> identifiers;
    std::lock_guard guard(syslogLock);
    const auto& ident = *identifiers.insert(identifier).first;
    openlog(ident.c_str(), LOG_PID, LOG_USER);
    syslog(syslogPriority(level), "%s", text.c_str());
}

void writeToStandardError(const std::string& line) { std::cerr << line << std::flush; }

bool removeIfPresent(const fs::path& path) {
    std::error_code ignored;
    return fs::remove(path, ignored);
}

bool renameFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return !error;
}

// Opens the log without blocking and without following a link, and keeps it
// only when it is a regular file: a FIFO or device planted at its name
// neither hangs nor feeds the process.
int openRegularFile(const fs::path& file, int flags) {
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, kLogFileMode);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if (const int status = ::fcntl(fd, F_GETFL); status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

std::string openFailure(const fs::path& file) {
    return "cannot open " + file.string() + ": " +
           (errno == EINVAL || errno == ELOOP || errno == ENXIO ? std::string("not a regular file")
                                                                : std::string(std::strerror(errno)));
}

// Appends with O_APPEND so lines of several processes never overwrite each other.
void appendLine(const fs::path& file, const std::string& bytes) {
    const int fd = openRegularFile(file, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) throw std::runtime_error(openFailure(file));
    // A log written by an older version may still be readable by others.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0077) != 0 && st.st_uid == ::getuid()) ::fchmod(fd, kLogFileMode);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            throw std::system_error(saved, std::generic_category(), "cannot write " + file.string());
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// The last `window` bytes of the log, from the first whole line on; nothing
// when it is missing or not a regular file.
std::string readTail(const fs::path& file, std::uint64_t window) {
    const int fd = openRegularFile(file, O_RDONLY);
    if (fd < 0) return {};
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const auto size = static_cast<std::uint64_t>(st.st_size);
        const std::uint64_t start = size > window ? size - window : 0;
        bytes.resize(static_cast<std::size_t>(size - start));
        std::size_t used = 0;
        while (used < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + used, bytes.size() - used, static_cast<off_t>(start + used));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            used += static_cast<std::size_t>(n);
        }
        bytes.resize(used);
        if (start > 0) {
            const auto newline = bytes.find('\n');
            bytes.erase(0, newline == std::string::npos ? bytes.size() : newline + 1);
        }
    }
    ::close(fd);
    return bytes;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty()) lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

struct Registry {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<VeskAppLogger>> loggers;
};

Registry& registry() {
    static Registry* instance = new Registry; // never destroyed: loggers outlive static teardown
    return *instance;
}

} // namespace

VeskAppLogger& VeskAppLogger::shared(const std::string& appName, std::function<VeskAppVersion()> versionProvider) {
    Registry& reg = registry();
    std::lock_guard guard(reg.lock);
    auto found = reg.loggers.find(appName);
    if (found != reg.loggers.end()) return *found->second;
    auto logger = std::make_unique<VeskAppLogger>(appName, std::nullopt, kDefaultMaxFileBytes, kDefaultMaxRotatedFiles,
                                                  std::move(versionProvider));
    return *reg.loggers.emplace(appName, std::move(logger)).first->second;
}

VeskAppLogger::VeskAppLogger(std::string appName, std::optional<fs::path> directory, std::uint64_t maxFileBytes,
                             std::int64_t maxRotatedFiles, VersionProvider versionProvider)
    : appName_(std::move(appName)), slug_(makeSlug(appName_)),
      logDirectory_(directory ? *directory : platform::XdgPaths::logsDir(appName_)),
      currentLogFile_(logDirectory_ / (slug_ + ".log")), maxFileBytes_(std::max(maxFileBytes, kMinFileBytes)),
      maxRotatedFiles_(std::max(maxRotatedFiles, kMinRotatedFiles)),
      versionProvider_(versionProvider ? std::move(versionProvider) : VersionProvider(bundleVersion)) {}

fs::path VeskAppLogger::rotatedLogFile(std::int64_t index) const {
    return logDirectory_ / (slug_ + ".log." + std::to_string(index));
}

void VeskAppLogger::log(VeskLogLevel level, const std::string& category, const std::string& message) {
    try {
        const VeskAppVersion version = versionProvider_();
        VeskLogEntry entry{newUUID(),          nowTimestamp(),         level,
                           category,           redactSecrets(message), version.shortVersion,
                           version.buildNumber};

        SystemLogSink mirror;
        {
            std::lock_guard guard(sinkLock_);
            mirror = systemLogSink_;
        }
        const std::string mirrorText = "[" + entry.category + "] " + entry.message;
        if (mirror)
            mirror(level, systemLogIdentifier(), mirrorText);
        else
            writeToSyslog(level, systemLogIdentifier(), mirrorText);

        std::lock_guard guard(lock_);
        if (!platform::XdgPaths::ensurePrivateDirectory(logDirectory_))
            throw std::runtime_error("cannot create " + logDirectory_.string());
        rotateIfNeededLocked();
        const std::string line = platform::json::write(platform::JSON(entry), platform::json::Style::compact) + "\n";
        appendLine(currentLogFile_, line);
    } catch (const std::exception& failure) {
        report(failure.what());
    } catch (...) {
        report("unknown error");
    }
}

void VeskAppLogger::debug(const std::string& message, const std::string& category) {
    log(VeskLogLevel::debug, category, message);
}
void VeskAppLogger::info(const std::string& message, const std::string& category) {
    log(VeskLogLevel::info, category, message);
}
void VeskAppLogger::warn(const std::string& message, const std::string& category) {
    log(VeskLogLevel::warn, category, message);
}
void VeskAppLogger::error(const std::string& message, const std::string& category) {
    log(VeskLogLevel::error, category, message);
}

void VeskAppLogger::rotateIfNeededLocked() {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(currentLogFile_, error);
    if (error || size < maxFileBytes_) return;

    // Move the full file out of the way first: when that is impossible nothing
    // older is deleted, and the line is refused rather than growing the file.
    const fs::path parked = logDirectory_ / (slug_ + ".log.rotating");
    if (!renameFile(currentLogFile_, parked)) throw std::runtime_error("cannot rotate " + currentLogFile_.string());

    removeIfPresent(rotatedLogFile(maxRotatedFiles_));
    for (std::int64_t i = maxRotatedFiles_ - 1; i >= 1; --i) {
        const fs::path from = rotatedLogFile(i);
        if (fs::exists(from, error)) renameFile(from, rotatedLogFile(i + 1));
    }
    if (!renameFile(parked, rotatedLogFile(1))) renameFile(parked, currentLogFile_);
}

std::vector<VeskLogEntry> VeskAppLogger::recentEntries(int limit, VeskLogLevel minimumLevel) const {
    std::vector<VeskLogEntry> entries;
    if (limit < 1) return entries;
    std::lock_guard guard(lock_);
    const std::string text = readTail(currentLogFile_, maxFileBytes_ * kReadWindowRotations);
    if (text.empty()) return entries;
    const auto lines = splitLines(text);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const auto json = platform::json::tryParse(*it);
        if (!json) continue;
        VeskLogEntry entry;
        try {
            from_json(*json, entry);
        } catch (const std::exception&) {
            continue;
        }
        if (entry.level < minimumLevel) continue;
        entries.push_back(std::move(entry));
        if (entries.size() >= static_cast<std::size_t>(limit)) break;
    }
    return entries;
}

std::string VeskAppLogger::exportPlainText(int limit, VeskLogLevel minimumLevel) const {
    const auto entries = recentEntries(limit, minimumLevel);
    std::string text;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!text.empty()) text += '\n';
        text += "[" + it->timestamp + "] [" + std::string(vesk::label(it->level)) + "] [v" + it->version + "#" +
                it->build + "] [" + it->category + "] " + it->message;
    }
    return text;
}

void VeskAppLogger::revealInFinder() const {
    std::error_code ignored;
    platform::XdgPaths::ensurePrivateDirectory(logDirectory_);
    if (fs::exists(currentLogFile_, ignored))
        platform::Desktop::shared().showItems({currentLogFile_});
    else
        platform::Desktop::shared().openFolder(logDirectory_);
}

void VeskAppLogger::clear() {
    std::lock_guard guard(lock_);
    removeIfPresent(currentLogFile_);
    for (std::int64_t i = 1; i <= maxRotatedFiles_; ++i) removeIfPresent(rotatedLogFile(i));
}

std::string VeskAppLogger::redactSecrets(const std::string& text) {
    icu::UnicodeString current = icu::UnicodeString::fromUTF8(text);
    for (const auto& rule : compiledRules()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(rule.pattern->matcher(current, status));
        if (U_FAILURE(status) || !matcher) continue;
        icu::UnicodeString replaced = matcher->replaceAll(rule.replacement, status);
        if (U_SUCCESS(status)) current = replaced;
    }
    std::string out;
    current.toUTF8String(out);
    return out;
}

void VeskAppLogger::setSystemLogSink(SystemLogSink sink) {
    std::lock_guard guard(sinkLock_);
    systemLogSink_ = std::move(sink);
}

void VeskAppLogger::setFailureSink(FailureSink sink) {
    std::lock_guard guard(sinkLock_);
    failureSink_ = std::move(sink);
}

void VeskAppLogger::report(const std::string& reason) const {
    const std::string line = "[VeskAppLogger:" + appName_ + "] write failed: " + reason + "\n";
    FailureSink sink;
    {
        std::lock_guard guard(sinkLock_);
        sink = failureSink_;
    }
    if (sink)
        sink(line);
    else
        writeToStandardError(line);
}
