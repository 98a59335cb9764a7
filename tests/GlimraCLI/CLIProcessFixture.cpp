/*
 * Starts the command-line tool as a child with a chosen environment, working folder, output target
 * and user, gathers what it writes until its streams close or a deadline passes, and draws the
 * pictures that tests hand to it. A run goes from options to owned strings, then to the
 * null-terminated arrays posix_spawn wants, and through one poll loop into the two result strings.
 * The exit code stays -1 unless the child exits normally in time, so a failed start, a signal and
 * a timeout look alike there.
 */
#include "GlimraCLI/CLIProcess.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <gtest/gtest.h>

#include "support/TestEnvironment.hpp"

extern char** environ;

namespace clitest {
namespace fs = std::filesystem;

namespace {

// Later writes win: first the test's own variables, then the English defaults, then
// options.environment. A name mapped to nothing is erased even if the test process inherited it,
// which is how DISPLAY can be taken away from a child.
std::vector<std::string> childEnvironment(const CLIOptions& options) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        const auto eq = text.find('=');
        if (eq != std::string::npos) merged[text.substr(0, eq)] = text.substr(eq + 1);
    }
    // English unless a test asks otherwise; the tool's engine errors follow the language.
    merged["LANGUAGE"] = "en";
    merged["LANG"] = "C.UTF-8";
    merged["LC_ALL"] = "C.UTF-8";
    for (const auto& [name, value] : options.environment) {
        if (value)
            merged[name] = *value;
        else
            merged.erase(name);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : merged) result.push_back(name + "=" + value);
    return result;
}

// The result borrows the strings' buffers and ends with the null that exec-style arrays need. The
// vector must outlive the pointers and stay unchanged, since growth moves short strings and leaves
// their addresses stale.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

fs::path cliPath() { return testsupport::TestEnvironment::binaryDir() / "bin" / "glimra-cli"; }

// Climbs from each of the two folders to the root and returns the first one without the execute
// bit for others. A folder that cannot be examined, such as one that does not exist, counts as
// closed.
std::optional<fs::path> closedToOtherUsers() {
    const fs::path built = testsupport::TestEnvironment::binaryDir();
    for (const fs::path& end : {built / "bin", built / "lib" / "glimra"})
        for (fs::path folder = fs::absolute(end);; folder = folder.parent_path()) {
            struct stat status {};
            if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return folder;
            // The root is its own parent, so the climb must stop here, after the root itself was
            // checked.
            if (folder == folder.root_path()) break;
        }
    return std::nullopt;
}

fs::path installTool(const fs::path& root) {
    fs::create_directories(root / "bin");
    fs::create_directories(root / "lib");
    const fs::path copy = root / "bin" / "glimra-cli";
    fs::copy_file(cliPath(), copy, fs::copy_options::overwrite_existing);
    if (!fs::exists(root / "lib" / "glimra"))
        fs::create_directory_symlink(testsupport::TestEnvironment::binaryDir() / "lib" / "glimra",
                                     root / "lib" / "glimra");
    return copy;
}

CLIRun runCLI(const std::vector<std::string>& arguments, const CLIOptions& options) {
    CLIRun run;
    std::vector<std::string> argvStrings;
    if (options.user) {
        const auto [uid, gid] = *options.user;
        // setpriv replaces itself with the tool, so the pid and exit status below belong to the
        // tool. The -- ends setpriv's own options.
        argvStrings = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid),
                       "--groups=" + std::to_string(gid), "--"};
    }
    argvStrings.push_back((options.program.empty() ? cliPath() : options.program).string());
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envStrings = childEnvironment(options);
    auto argv = pointers(argvStrings);
    auto envp = pointers(envStrings);

    int outRead = -1, outWrite = -1, errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return run;
    if (options.stdoutIsTerminal) {
        if (::openpty(&outRead, &outWrite, nullptr, nullptr, nullptr) != 0) return run;
        termios mode{};
        ::tcgetattr(outWrite, &mode);
        mode.c_oflag &= ~OPOST; // keep "\n" as it was written
        ::tcsetattr(outWrite, TCSANOW, &mode);
        ::fcntl(outRead, F_SETFD, FD_CLOEXEC);
        ::fcntl(outWrite, F_SETFD, FD_CLOEXEC);
    } else {
        int outPipe[2];
        if (::pipe2(outPipe, O_CLOEXEC) != 0) return run;
        outRead = outPipe[0];
        outWrite = outPipe[1];
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The named file must already exist: it is opened without creation or truncation. The child
    // then has no use for the pipe or terminal, which closes and leaves out empty.
    if (options.stdoutFile.empty())
        posix_spawn_file_actions_adddup2(&actions, outWrite, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.stdoutFile.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The parent must drop its own write ends after the spawn, as the two closes below do. While
    // it held them, the read ends would not report the end of output and the loop would run into
    // the deadline.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outWrite);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outRead);
        ::close(errPipe[0]);
        run.err = std::string("cannot start: ") + std::strerror(spawned);
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    pollfd fds[2] = {{outRead, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    bool timedOut = false;
    // Both streams are drained together, because a child blocked on a full pipe would not finish.
    // The loop waits for the streams to close, not for the child to exit: a background process
    // that inherited one holds it open.
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // A pseudo-terminal reports EIO once the child has closed it.
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the closed stream keeps its slot while the
                // other goes on.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0) ::close(fd.fd);
    // Must precede waitpid, which would otherwise wait for a child that is still running.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

QImage qrImage(const std::string& text, int size) {
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                      .setEncoding(ZXing::CharacterSet::UTF8)
                                      .setMargin(8)
                                      .encode(text, size, size);
    QImage image(bits.width(), bits.height(), QImage::Format_RGB32);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// An empty list gives a plain canvas, the blank picture for tests that expect nothing found.
// Pieces 240 px wide start at 40, 320 and 600; a fourth at 880 would be cut off by the default
// width.
QImage canvasWith(const std::vector<QImage>& pieces, QSize size) {
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(qRgb(244, 244, 246));
    QPainter painter(&canvas);
    int x = 40;
    for (const QImage& piece : pieces) {
        painter.drawImage(QPoint(x, 40), piece);
        x += piece.width() + 40;
    }
    return canvas;
}

// Leaves a margin of two pixelSize on each side: at 36 that is 72 px, so the image is 144 px wider
// than its longest line.
QImage textImage(const std::vector<std::string>& lines, int pixelSize) {
    QFont font("Inter");
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height() * 3 / 2;
    int width = 0;
    for (const auto& line : lines) width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(line)));
    QImage image(width + 4 * pixelSize, lineHeight * static_cast<int>(lines.size()) + 4 * pixelSize,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 24));
    int baseline = 2 * pixelSize + metrics.ascent();
    for (const auto& line : lines) {
        painter.drawText(2 * pixelSize, baseline, QString::fromStdString(line));
        baseline += lineHeight;
    }
    return image;
}

// A failed ASSERT marks the test as failed but returns only from this helper; the caller carries
// on.
void savePNG(const QImage& image, const fs::path& file) {
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG")) << file;
}

} // namespace clitest
