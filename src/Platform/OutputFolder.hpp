#pragma once
// A folder that outputs are created in by descriptor. It is opened once, after
// every link on the way passed the shared-folder check
// (AtomicFile::folderDestination), one step at a time without following a
// link, so a file made in it lands there even when a name on the way is
// swapped afterwards. Files are written through the descriptor they were
// created with and named only when complete. Any thread; one object per use.

#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace platform {

class OutputFolder {
public:
    enum class MissingFolders { create, refuse };
    // Opens `folder`, creating missing folders (0777 cut by the umask) unless
    // told to refuse them. Throws FileError with the reason.
    explicit OutputFolder(const std::filesystem::path& folder, MissingFolders missing = MissingFolders::create);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // The folder reached, its path free of links.
    const std::filesystem::path& path() const { return path_; }
    // The folder's descriptor, for *at calls on names directly in it.
    int fd() const { return fd_; }

    // A file created in the folder, open for writing; closed when it goes.
    // It is known by its device and inode, so it is told apart from a file
    // put under its name later, also once closed.
    class NewFile {
    public:
        NewFile(int fd, std::string name);
        NewFile(NewFile&& other) noexcept;
        NewFile& operator=(NewFile&&) = delete;
        NewFile(const NewFile&) = delete;
        ~NewFile();
        int fd() const { return fd_; }
        const std::string& name() const { return name_; }
        // Closes the file now: false, with errno set, when the close reports
        // an error. fd() is -1 afterwards.
        bool close();
        // Whether `st` describes this file.
        bool isSameAs(const struct stat& st) const;

    private:
        int fd_;
        std::string name_;
        bool known_ = false; // false when fstat failed: then it matches nothing
        dev_t device_ = 0;
        ino_t inode_ = 0;
    };

    // Creates `name`, never opening what is there (nor through a link), with
    // `mode` cut by the umask. Nothing, with errno set, when it can't be;
    // EEXIST when the name is taken.
    std::optional<NewFile> create(const std::string& name, unsigned mode) const;

    // The calls that give a finished file its name without replacing
    // another: a hard link of the open file, and renameat2(RENAME_NOREPLACE)
    // for folders without hard links (FAT, exFAT, SMB, many FUSE mounts).
    // Tests pass failing ones.
    struct PublishCalls {
        int (*linkOpenFile)(int fd, int folder, const char* name);
        int (*renameNoReplace)(int folder, const char* from, const char* to);
        static PublishCalls system();
    };
    enum class Published { published, taken, failed };
    // Gives `file` the name `name`, never replacing a file there, and drops
    // its own name. Where the file can only be renamed, the name must still
    // hold it (another user may have swapped it), or nothing is published.
    // `failed` leaves errno set and the file under its own name.
    Published publish(const NewFile& file, const std::string& name,
                      const PublishCalls& calls = PublishCalls::system()) const;

    // Renames `file` (open or closed) over `name`, replacing a file there.
    // False, with errno set, when that fails or what was renamed is no longer
    // the file written (ESTALE; the file's own name is then gone).
    bool replace(const NewFile& file, const std::string& name) const;

    // Removes `name` from the folder, quietly.
    void remove(const std::string& name) const;

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// Copies the bytes of the regular file `source` into the open file `fd`;
// false, with errno set, when that fails.
bool copyFileInto(const std::filesystem::path& source, int fd);

} // namespace platform
