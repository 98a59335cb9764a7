#pragma once
// A user-defaults domain: one JSON object in one file, held in memory, written
// atomically on every change and reloaded when another process changes the
// file. Keys are stored exactly as given. Safe from any thread.
//
// No key is lost silently: a file that can't be decoded (or is larger than
// kMaxFileBytes) is kept aside before anything replaces it; a file that is
// there but can't be read (a folder in its place, no permission) is never
// replaced, and a change that can't reach the disk returns false. Each such
// event goes to the problem sink. Temporaries that a write killed mid-way left
// beside the file are removed on first use, once older than a minute.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/JSON.hpp"

namespace platform {

class UserDefaults {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

    // Receives one line per problem with the file. The default hands it to
    // Qt's warning log; the executables point it at their own log.
    using ProblemSink = std::function<void(const std::string& message)>;
    static void setProblemSink(ProblemSink sink);

    explicit UserDefaults(std::filesystem::path file);

    // The domain of both Glimra executables: $XDG_CONFIG_HOME/Glimra/defaults.json.
    static UserDefaults& standard();

    std::optional<JSON> value(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;
    std::optional<std::int64_t> integer(const std::string& key) const;
    std::optional<double> number(const std::string& key) const;
    // Binary values are stored as base64 text.
    std::optional<std::string> data(const std::string& key) const;

    // Each change returns whether it reached the file. On false the problem
    // was reported and the file is as it was; a value nested too deep for
    // JSON (kMaxNestingDepth) is refused and not kept.
    bool set(const std::string& key, JSON value);
    bool setString(const std::string& key, const std::string& value) { return set(key, JSON(value)); }
    bool setBool(const std::string& key, bool value) { return set(key, JSON(value)); }
    bool setInteger(const std::string& key, std::int64_t value) { return set(key, JSON(value)); }
    bool setNumber(const std::string& key, double value) { return set(key, JSON(value)); }
    bool setData(const std::string& key, const std::string& bytes);
    bool remove(const std::string& key);

    std::vector<std::string> keys() const;
    const std::filesystem::path& file() const { return file_; }

private:
    // What identifies one version of the file on disk.
    struct Stamp {
        std::int64_t modifiedNanoseconds = 0;
        std::uintmax_t size = 0;
        std::uintmax_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    void reloadIfChangedLocked() const;
    // Once per domain: removes the temporaries of writes killed mid-way.
    void sweepTemporariesLocked() const;
    bool saveLocked();
    void report(const std::string& message) const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    mutable JSON values_ = JSON::object();
    mutable std::optional<Stamp> loaded_;
    // Set while something is at the file's place that can't be read.
    mutable std::optional<std::string> unreadable_;
    mutable bool swept_ = false;
};

} // namespace platform
