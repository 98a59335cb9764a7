#pragma once
// Runs the built glimra-cli as a child process, the way a user's shell does,
// and collects its standard output, standard error and exit code.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include <QImage>

namespace clitest {

struct CLIRun {
    int exitCode = -1; // -1 when it did not exit normally or timed out
    std::string out;
    std::string err;
};

struct CLIOptions {
    // Variables to set (a value) or remove (nothing) for the child.
    std::map<std::string, std::optional<std::string>> environment;
    std::filesystem::path workingDirectory; // the test's own when empty
    std::filesystem::path program;          // build/bin/glimra-cli when empty
    bool stdoutIsTerminal = false;          // a pseudo-terminal instead of a pipe
    std::filesystem::path stdoutFile;       // standard output opened on this file (out stays empty)
    int timeoutMs = 120000;
    // Runs the tool as this user with this group as its only one (through
    // setpriv; the test must be root). The environment should then name
    // folders that user may write.
    std::optional<std::pair<uid_t, gid_t>> user;
};

std::filesystem::path cliPath();
// The first folder on the way to the built tool or its modules that users
// other than its owner may not pass (a checkout in a private home).
std::optional<std::filesystem::path> closedToOtherUsers();
// A copy of the tool in <root>/bin with the built command modules as its
// <root>/lib/glimra (a link), so it runs every command from that tree.
std::filesystem::path installTool(const std::filesystem::path& root);
CLIRun runCLI(const std::vector<std::string>& arguments, const CLIOptions& options = {});

// Fixtures made at test time.
QImage qrImage(const std::string& text, int size = 240);
// A light canvas with the given images pasted left to right, 40 px apart.
QImage canvasWith(const std::vector<QImage>& pieces, QSize size = {900, 400});
// Dark lines of text on white, large enough to read back reliably.
QImage textImage(const std::vector<std::string>& lines, int pixelSize = 36);
void savePNG(const QImage& image, const std::filesystem::path& file);

} // namespace clitest
