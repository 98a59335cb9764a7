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
// behind, and an index that can't be read, or holds entries that don't
// decode, is kept aside and rebuilt from the media files, with what it still
// says about them. A missing index is rebuilt from the media files too, and
// media a killed save published but never listed are listed again, unless
// the cap already pushed newer captures out. Files of any other name are
// never touched. The folder is private (0700) and so are the files in it
// (0600). A save is reported only once its entry is in the index.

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
#include "Platform/JSON.hpp"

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

    // Newest first. Never fails: a missing index is rebuilt from the media
    // files in the folder (empty, and not written, when there are none); an
    // unreadable one, or one with entries that don't decode, is kept aside
    // ("history.json.corrupt", numbered) and rebuilt the same way. Media of
    // the store's naming that no entry lists and that are newer than every
    // capture the cap removed are listed again, within the cap.
    std::vector<CaptureHistoryEntry> loadEntries();

    // Writes the screenshot as PNG under a new name and records it. Throws
    // when either can't be written (a read-only folder, a full disk); nothing
    // of the capture is left in the folder then.
    CaptureHistoryEntry saveImage(const QImage& image, const std::string& title);
    // Records a finished recording, copying it in when it lies elsewhere.
    // Throws like saveImage; a recording already in the folder stays there.
    CaptureHistoryEntry saveVideo(const std::filesystem::path& source, const std::string& title, double durationSeconds,
                                  QSizeF size);
    // Copies the entry's media to `destination`, replacing the regular file there
    // (through symbolic links); throws platform::FileError for anything else.
    void exportEntry(const CaptureHistoryEntry& entry, const std::filesystem::path& destination);
    // Removes the entry and its media; an unknown id changes nothing.
    void deleteEntry(const QUuid& id);
    // Removes every entry and its media, media of the store's naming that no
    // entry names and the leftovers of killed writes (older than a minute, so
    // saves under way in another process keep theirs), the quick GIFs and the
    // kept-aside indexes; the index then holds an empty list. Files of other
    // names stay. Throws platform::FileError when any of ours could not go.
    void clearAll();

private:
    struct IndexRead {
        std::vector<CaptureHistoryEntry> entries;
        bool rewrite = false; // entries were dropped or rebuilt: the index needs writing
        bool blocked = false; // an unreadable index could not be kept aside: never replace it
        // The newest capture the cap removed: media of that age or older are never listed again.
        std::optional<CaptureHistoryEntry::Date> trimmedThrough;
    };
    enum class Unlisted { relist, leave };

    void ensureDirectory() const;
    std::optional<CaptureHistoryEntry> decodeEntry(const platform::JSON& element) const;
    // `saving` names a file this process is adding: it is neither found nor
    // reported as missed.
    IndexRead readEntriesUnlocked(Unlisted unlisted = Unlisted::relist, const std::string& saving = {});
    // Sets read.entries to `known`, in its order, for the files it names that
    // are in the folder, merged by date with entries made from the media of
    // the store's naming that it doesn't name and that are newer than
    // read.trimmedThrough; the newest `maxEntries` of them. Those the cap cuts
    // stay on disk and raise read.trimmedThrough. With `settledRecordingsOnly`,
    // recordings written to within the last minute are left out. Returns how
    // many files were found that `known` did not list.
    std::size_t rebuildFromMediaUnlocked(const std::vector<CaptureHistoryEntry>& known, IndexRead& read,
                                         const std::string& saving = {}, bool settledRecordingsOnly = false) const;
    // Returns how many leftovers could not be removed.
    std::size_t sweepUnlocked(const std::vector<CaptureHistoryEntry>& entries, bool clearing) const;
    // Throws platform::FileError when the index can't be written; trimmed
    // media go only once it is.
    void trimAndPersistUnlocked(std::vector<CaptureHistoryEntry>& entries, IndexRead& read);
    void persistUnlocked(const std::vector<CaptureHistoryEntry>& entries, const IndexRead& read);
    bool persistOrLogUnlocked(const std::vector<CaptureHistoryEntry>& entries, const IndexRead& read);
    void addEntry(const CaptureHistoryEntry& entry);
    // The same with both locks held by the caller.
    void addEntryUnlocked(const CaptureHistoryEntry& entry);
    bool isUsableFileName(const std::string& name) const;
    // False when the file is there and could not be removed.
    bool removeMedia(const CaptureHistoryEntry& entry) const;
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
