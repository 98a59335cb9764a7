#pragma once
// One token map file (account.json): a JSON object that the suite's
// applications share, holding "account-token <gateway>" keys beside keys of
// their own. Reads never create or repair anything. Writes hold an flock on
// "account.json.lock" across read-modify-write, go through a fresh 0600 file
// beside the target (O_EXCL, O_NOFOLLOW) renamed over it, keep every other key
// as it was, and put a file that is not a JSON object aside as
// "account.json.corrupt" (".corrupt.1", ...) first. A file that can't be read
// (no permission, an I/O error, not a regular file) is never written over;
// a symbolic link in its place is not followed but replaced. Nothing blocks
// on a FIFO. Missing folders are created 0700 and the suite folders that are
// ours are made 0700. Any thread; blocking.

#include <filesystem>
#include <optional>
#include <string>

class VeskAccountTokenFile {
public:
    // `createFolder` false: writes happen only when the folder already exists.
    VeskAccountTokenFile(std::filesystem::path file, bool createFolder);

    const std::filesystem::path& path() const { return file_; }

    // The value under `key`, trimmed, when it is a string that is not blank.
    std::optional<std::string> token(const std::string& key) const;
    // Sets `key`; true when the file holds it afterwards, false when the
    // file could not be read and was left alone.
    bool store(const std::string& key, const std::string& token) const;
    // Removes `key` when present; a file that can't be read is left alone and
    // a file without the key is not written.
    void remove(const std::string& key) const;

private:
    std::filesystem::path file_;
    bool createFolder_;
};
