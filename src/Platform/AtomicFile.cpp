#include "Platform/AtomicFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string reason(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr int kMaxSymlinkHops = 40;

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "Is a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a regular file";
    if (S_ISFIFO(mode)) return "Is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "Is a socket, not a regular file";
    return "Not a regular file";
}

// Throws unless `path` is absent or a regular file; `shown` is the name the caller gave.
void refuseSpecialFile(const fs::path& path, const fs::path& shown) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (!S_ISREG(st.st_mode)) throw FileError("Cannot write " + shown.string() + ": " + kindOf(st.st_mode));
}

} // namespace

fs::path AtomicFile::destination(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") throw FileError("Cannot write " + path.string() + ": Is a folder");
    fs::path current = path;
    for (int hop = 0; hop <= kMaxSymlinkHops; ++hop) {
        struct stat st{};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) return current;
            if (errno == ENOTDIR) throw FileError("Cannot write " + path.string() + ": A part of the path is not a folder");
            throw FileError(reason("Cannot write", path, errno));
        }
        if (S_ISREG(st.st_mode)) return current;
        if (!S_ISLNK(st.st_mode)) throw FileError("Cannot write " + path.string() + ": " + kindOf(st.st_mode));
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) throw FileError(reason("Cannot write", path, error.value()));
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    throw FileError(reason("Cannot write", path, ELOOP));
}

void AtomicFile::write(const fs::path& requested, std::string_view bytes, AtomicWriteOptions options) {
    const fs::path path = destination(requested);
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (options.createParents) {
        std::error_code error;
        fs::create_directories(dir, error);
    }
    std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throw FileError(reason("Cannot create a temporary file beside", path, errno));
    auto fail = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        throw FileError(reason(what, path, err));
    };
    if (::fchmod(fd, static_cast<mode_t>(options.mode)) != 0) fail("Cannot set the mode of");
    if (!writeAll(fd, bytes)) fail("Cannot write");
    if (::fsync(fd) != 0) fail("Cannot flush");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw FileError(reason("Cannot close", path, err));
    }
    // Something may have taken the name while the bytes were written.
    try {
        refuseSpecialFile(path, requested);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw FileError(reason("Cannot replace", path, err));
    }
}

std::optional<std::string> AtomicFile::read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return buffer.str();
}

bool AtomicFile::createExclusive(const fs::path& path, std::string_view bytes, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw FileError(reason("Cannot create", path, errno));
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        throw FileError(reason("Cannot write", path, err));
    }
    ::close(fd);
    return true;
}

std::optional<fs::path> AtomicFile::keepAside(const fs::path& path) {
    fs::path aside = path;
    aside += ".corrupt";
    if (::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
    return aside;
}

} // namespace platform
