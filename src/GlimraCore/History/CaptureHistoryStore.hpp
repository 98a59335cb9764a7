#pragma once
// The capture history: every screenshot and recording in one folder with an
// index, "history.json", newest first and bounded to the newest `maxEntries`.
// Nothing is cached: each call reads the index, changes it and writes it back.
// Any thread may call it; the application and the command-line tool share the
// folder, so every read-modify-write holds both an in-process lock and an
// flock on the folder.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QSizeF>
#include <QUuid>

#include "GlimraCore/Model/CaptureHistoryEntry.hpp"

class CaptureHistoryStore {
public:
    static constexpr int kDefaultMaxEntries = 80;

    // The store of $XDG_DATA_HOME/Glimra/History with 80 entries.
    static CaptureHistoryStore& shared();

    // Without a folder, the default one above. Touches no file.
    explicit CaptureHistoryStore(std::optional<std::filesystem::path> baseDirectory = std::nullopt,
                                 int maxEntries = kDefaultMaxEntries);

    const std::filesystem::path& baseDirectory() const { return baseDirectory_; }
    const std::filesystem::path& metadataURL() const { return metadataURL_; }
    int maxEntries() const { return maxEntries_; }

    // The entry's media file; nothing when its name is not one plain file name
    // (such an entry never comes out of the index).
    std::optional<std::filesystem::path> fileURL(const CaptureHistoryEntry& entry) const;

    // A fresh name for a recording about to start; creates the folder but no file.
    std::filesystem::path makeNewRecordingURL();

    // Newest first. Never fails: a missing or unreadable index reads as empty.
    std::vector<CaptureHistoryEntry> loadEntries();

    // Writes the screenshot as PNG under a new name and records it.
    CaptureHistoryEntry saveImage(const QImage& image, const std::string& title);
    // Records a finished recording, copying it in when it lies elsewhere.
    CaptureHistoryEntry saveVideo(const std::filesystem::path& source, const std::string& title,
                                  double durationSeconds, QSizeF size);
    // Copies the entry's media to `destination`, replacing the regular file there
    // (through symbolic links); throws platform::FileError for anything else.
    void exportEntry(const CaptureHistoryEntry& entry, const std::filesystem::path& destination);
    // Removes the entry and its media; an unknown id changes nothing.
    void deleteEntry(const QUuid& id);
    // Removes every entry and its media; the index then holds an empty list.
    void clearAll();

private:
    struct IndexRead {
        std::vector<CaptureHistoryEntry> entries;
        bool unreadable = false;    // present but not a JSON array
        bool mediaMissing = false;  // entries dropped because their media is gone
    };

    void ensureDirectory() const;
    IndexRead readEntriesUnlocked();
    void trimAndPersistUnlocked(std::vector<CaptureHistoryEntry>& entries, const IndexRead& read);
    void persistUnlocked(const std::vector<CaptureHistoryEntry>& entries, const IndexRead& read);
    void addEntry(const CaptureHistoryEntry& entry);
    bool isUsableFileName(const std::string& name) const;
    void removeMedia(const CaptureHistoryEntry& entry) const;
    static std::string filenameTimestamp();
    static std::int64_t fileSizeBytes(const std::filesystem::path& path);

    std::filesystem::path baseDirectory_;
    std::filesystem::path metadataURL_;
    int maxEntries_;
    std::mutex lock_;
};
