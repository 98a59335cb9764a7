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

} // namespace

void AtomicFile::write(const fs::path& path, std::string_view bytes, AtomicWriteOptions options) {
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (options.createParents) {
        std::error_code error;
        fs::create_directories(dir, error);
    }
    // append, not "." + name: g++ 12 warns falsely (-Wrestrict) on the latter at -O3.
    std::string temp = (dir / std::string(".").append(path.filename().string()).append(".XXXXXX")).string();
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
