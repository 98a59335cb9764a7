#pragma once
// A user-defaults domain: one JSON object in one file, held in memory, written
// atomically on every change and reloaded when another process changes the
// file. Keys are stored exactly as given. Safe from any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/JSON.hpp"

namespace platform {

class UserDefaults {
public:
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

    void set(const std::string& key, JSON value);
    void setString(const std::string& key, const std::string& value) { set(key, JSON(value)); }
    void setBool(const std::string& key, bool value) { set(key, JSON(value)); }
    void setInteger(const std::string& key, std::int64_t value) { set(key, JSON(value)); }
    void setNumber(const std::string& key, double value) { set(key, JSON(value)); }
    void setData(const std::string& key, const std::string& bytes);
    void remove(const std::string& key);

    std::vector<std::string> keys() const;
    const std::filesystem::path& file() const { return file_; }

private:
    void reloadIfChangedLocked() const;
    void saveLocked();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    mutable JSON values_ = JSON::object();
    mutable std::optional<std::filesystem::file_time_type> loadedTime_;
    mutable std::uintmax_t loadedSize_ = 0;
};

} // namespace platform
