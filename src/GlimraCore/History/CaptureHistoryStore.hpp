#pragma once
// The capture history: every screenshot and recording in one folder with an
// index, "history.json", newest first and bounded to the newest `maxEntries`.
// Nothing is cached: each call reads the index, changes it and writes it back.
// Any thread may call it; the application and the command-line tool share the
// folder, so every read-modify-write holds both an in-process lock and an
// flock on the folder.
//
// Nothing is lost to a crash or a damaged index: loads and "clear all" sweep
// the folder of files of the store's own naming that a killed save left
// behind, and an index that can't be read is kept aside and rebuilt from the
// media files. Files of any other name are never touched. The folder is
// private (0700) and so are the files in it (0600).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <QSizeF>
#include <QUuid>

#include "GlimraCore/History/RecordingFileInfo.hpp"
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

    // How an index rebuilt from the files learns a recording's size and
    // length; without one, recordings are listed with neither.
    void setRecordingProber(RecordingProber prober);

    // Called with each media file the store removes (deleted, cleared or
    // trimmed away), under the store's lock, so what was made from the file
    // (its thumbnails) can go with it; without one, nothing else goes.
    void setMediaRemovedHandler(std::function<void(const std::filesystem::path&)> handler);

    // A fresh name for a recording about to start; creates the folder but no file.
    std::filesystem::path makeNewRecordingURL();

    // Newest first. Never fails: a missing index reads as empty; an unreadable
    // one is kept aside ("history.json.corrupt", numbered) and the entries are
    // rebuilt from the media files in the folder.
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
    // Removes every entry and its media, and media of the store's naming that
    // no entry names (older than a minute, so saves under way in another
    // process keep theirs); the index then holds an empty list.
    void clearAll();

private:
    struct IndexRead {
        std::vector<CaptureHistoryEntry> entries;
        bool rewrite = false;  // entries were dropped or rebuilt: the index needs writing
        bool blocked = false;  // an unreadable index could not be kept aside: never replace it
    };

    void ensureDirectory() const;
    IndexRead readEntriesUnlocked();
    std::vector<CaptureHistoryEntry> rebuildFromMediaUnlocked() const;
    void sweepUnlocked(const std::vector<CaptureHistoryEntry>& entries, bool clearing) const;
    void trimAndPersistUnlocked(std::vector<CaptureHistoryEntry>& entries, const IndexRead& read);
    void persistUnlocked(const std::vector<CaptureHistoryEntry>& entries, const IndexRead& read);
    void addEntry(const CaptureHistoryEntry& entry);
    bool isUsableFileName(const std::string& name) const;
    void removeMedia(const CaptureHistoryEntry& entry) const;
    static std::string filenameTimestamp(std::chrono::system_clock::time_point time);
    static std::int64_t fileSizeBytes(const std::filesystem::path& path);

    std::filesystem::path baseDirectory_;
    std::filesystem::path metadataURL_;
    int maxEntries_;
    std::mutex lock_;
    // Names handed out for recordings not yet saved; sweeps leave them alone.
    std::set<std::string> pendingRecordings_;
    RecordingProber recordingProber_;
    std::function<void(const std::filesystem::path&)> mediaRemoved_;
};
