/*
 * Finds leftover work files in the store's folder and turns each into a finished video with a
 * history entry. Candidates are collected and sorted first, then handled one at a time under an
 * exclusive lock that lasts for the whole loop pass. A file whose final name already exists is
 * only listed if needed; otherwise it is remuxed and then listed. The work file goes last, so a
 * failure at an earlier step leaves it for another run.
 */
#include "GlimraCore/Recording/InterruptedRecordings.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "GlimraCore/History/RecordingFileInfo.hpp"
#include "GlimraCore/Recording/RecordingWorkFile.hpp"
#include "Platform/Media/MP4Remuxer.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"

namespace fs = std::filesystem;

namespace {

// A work file this young may still be in the first moment of its recording.
constexpr auto kAbandonedAge = std::chrono::minutes(1);
constexpr double kMinDurationSeconds = 0.1;

void logSalvage(const std::string& message) { VeskAppLogger::shared("Glimra").warn(message, "recording"); }

// An exclusive lock on a work file that is still there under its name;
// nothing when a live recording holds it or it went meanwhile.
class HeldWorkFile {
public:
    // Opens without following a symlink at the last path component and without blocking, as a FIFO
    // otherwise could. The lock attempt does not wait either: a file locked elsewhere leaves the
    // object false, and only an interrupted call is tried again.
    explicit HeldWorkFile(const fs::path& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) return;
        int locked;
        while ((locked = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        struct stat held {
        }, named{};
        // Between open and flock the owner may have removed or renamed the file, and a lock on the
        // old inode would say nothing about the name. Comparing inode and device proves that the
        // path still leads to the locked file.
        if (locked != 0 || ::fstat(fd_, &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink == 0 ||
            ::lstat(path.c_str(), &named) != 0 || named.st_ino != held.st_ino || named.st_dev != held.st_dev) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~HeldWorkFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice, and the first close would already give up the
    // lock.
    HeldWorkFile(const HeldWorkFile&) = delete;
    HeldWorkFile& operator=(const HeldWorkFile&) = delete;
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool isListed(CaptureHistoryStore& store, const std::string& fileName) {
    const auto entries = store.loadEntries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const CaptureHistoryEntry& entry) { return entry.fileName() == fileName; });
}

// An unreadable time counts as not abandoned, and so does one in the future, whose age is
// negative; in doubt the file stays.
bool abandoned(const fs::path& path) {
    std::error_code error;
    const auto modified = fs::last_write_time(path, error);
    return !error && fs::file_time_type::clock::now() - modified >= kAbandonedAge;
}

} // namespace

namespace glimra::recording {

std::vector<CaptureHistoryEntry> salvageInterruptedRecordings(CaptureHistoryStore& store, const std::string& title) {
    std::vector<fs::path> candidates;
    std::error_code error;
    // The list is complete before files are created or removed in this folder, so the iteration
    // does not run over its own changes. A directory error ends the scan, but what was found until
    // then is still handled.
    for (fs::directory_iterator it(store.baseDirectory(), error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (RecordingWorkFile::finalPathFor(it->path()) && it->is_regular_file(statusError) &&
            !it->is_symlink(statusError))
            candidates.push_back(it->path());
    }
    std::sort(candidates.begin(), candidates.end());

    std::vector<CaptureHistoryEntry> rescued;
    for (const fs::path& work : candidates) {
        // Safe to dereference: only paths for which this returned a name became candidates.
        const fs::path finalPath = *RecordingWorkFile::finalPathFor(work);
        const HeldWorkFile held(work);
        if (!held) continue;
        try {
            std::error_code existsError;
            // The link itself is checked, so even a dangling symlink counts as present and is not
            // replaced by the rename in publish.
            if (fs::exists(fs::symlink_status(finalPath, existsError))) {
                // Finished before the process ended; only the work file stayed.
                if (!isListed(store, finalPath.filename().string())) {
                    const auto info = glimra::history::probeRecordingFile(finalPath);
                    if (!info) throw platform::media::MediaError("unreadable " + finalPath.string());
                    rescued.push_back(store.saveVideo(finalPath, title, info->durationSeconds,
                                                      QSizeF(double(info->width), double(info->height))));
                }
            } else {
                const auto made = RecordingWorkFile::publish(work, finalPath);
                // A recording of 0.04 s is entered as 0.1 s, so no entry gets a zero length.
                rescued.push_back(store.saveVideo(finalPath, title, std::max(made.durationSeconds, kMinDurationSeconds),
                                                  QSizeF(made.videoSize)));
            }
            // Reached only once the entry is made or was found. If saveVideo throws after publish,
            // the work file stays, and the next run finds the final file and only has to list it.
            fs::remove(work, error);
            logSalvage("Recovered the interrupted recording " + finalPath.filename().string());
        } catch (const platform::media::NothingToRemuxError&) {
            // Getting the lock does not prove the recording dead: a new one creates its file
            // shortly before locking it, and that file is still empty.
            if (abandoned(work)) {
                fs::remove(work, error);
                logSalvage("Removed " + work.filename().string() + ", an interrupted recording with nothing in it");
            }
        } catch (const std::exception& failure) {
            // Kept for the next start (a full disk has room again by then).
            logSalvage("Could not recover " + work.filename().string() + ": " + failure.what());
        }
    }
    return rescued;
}

} // namespace glimra::recording
