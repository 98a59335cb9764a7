/*
 * Reads the tool's command line and checks paths before a command starts its work. Options are
 * found by their exact text wherever they stand, and isOptionWord() tells an option from a value,
 * so that a negative number can be a value. Typed paths are meant to pass through resolvePath()
 * before they are compared or checked. Wrong usage throws CLIFailure; a folder that cannot be
 * written throws platform::FileError.
 */
#include "GlimraCLI/CLIArguments.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "Platform/AtomicFile.hpp"
#include "Platform/Numbers.hpp"
#include "Platform/SharedFolderLinks.hpp"
#include "Platform/XdgPaths.hpp"

namespace glimra::cli {
namespace fs = std::filesystem;

namespace {

// The entry's strings live in `buffer`, so the folder is copied into a path before returning.
// sysconf() gives -1 when the system states no size, and 16384 bytes are used then. An unknown
// user is no error to getpwnam_r(), only a null `found`, hence both tests.
std::optional<fs::path> homeOf(const std::string& user) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return std::nullopt;
    return fs::path(found->pw_dir);
}

// "~/a.png" has an empty user and takes the current home, "~guest/a.png" looks up guest, and "~"
// alone is the home folder itself. A tilde further inside the path is left as it is.
fs::path expandTilde(std::string_view typed) {
    if (typed.empty() || typed.front() != '~') return fs::path(std::string(typed));
    const auto slash = typed.find('/');
    const std::string user(typed.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1));
    const std::optional<fs::path> home = user.empty() ? std::optional(platform::XdgPaths::home()) : homeOf(user);
    // An unknown user stays as typed, like the shell does.
    if (!home) return fs::path(std::string(typed));
    if (slash == std::string_view::npos) return *home;
    return *home / std::string(typed.substr(slash + 1));
}

// Throws the error the write would meet, so that a slow command finds it
// before its work: a folder it may not write (the nearest existing one, as
// missing ones are created), or another user's file in a sticky folder,
// which only its owner or the folder's may replace.
void refuseUnwritableDestination(const fs::path& target, const fs::path& shown) {
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    struct stat folderStat {};
    // Climbs only past folders that do not exist: for /data/new/a.png with just /data present,
    // /data is the one tested. Any other error ends the climb and is left for the access check to
    // report.
    while (::stat(folder.c_str(), &folderStat) != 0 && errno == ENOENT && folder.has_relative_path())
        folder = folder.parent_path();
    // Creating a file takes both write and search permission on the folder. AT_EACCESS tests the
    // effective user, the one the write will run as.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        throw platform::FileError("Cannot write " + shown.string() + ": " + std::strerror(errno));
    struct stat fileStat {};
    if (::lstat(target.c_str(), &fileStat) == 0) platform::refuseOthersFile(target, fileStat);
}

} // namespace

bool hasFlag(std::string_view flag, const Arguments& args) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

// Takes the word after the first match as it is, even an empty one or another option;
// requiredValueAfter() is the strict form.
std::optional<std::string> valueAfter(std::string_view option, const Arguments& args) {
    const auto it = std::find(args.begin(), args.end(), option);
    if (it == args.end() || std::next(it) == args.end()) return std::nullopt;
    return *std::next(it);
}

// "--out" and "-v" are options; "-5" is not, as it parses as a number, and neither is a lone "-".
bool isOptionWord(std::string_view word) {
    if (word.size() < 2 || word.front() != '-') return false;
    return !platform::numbers::parseInt(word, true).has_value();
}

std::optional<std::string> requiredValueAfter(std::string_view option, const Arguments& args) {
    const auto it = std::find(args.begin(), args.end(), option);
    if (it == args.end()) return std::nullopt;
    if (std::next(it) == args.end() || std::next(it)->empty() || isOptionWord(*std::next(it)))
        throw CLIFailure("Option " + std::string(option) + " needs a value.");
    // The search starts two places on, behind the value, which the check above has shown to exist.
    if (std::find(std::next(it, 2), args.end(), option) != args.end())
        throw CLIFailure("Option " + std::string(option) + " is given more than once.");
    return *std::next(it);
}

// Accepts only the listed flags, which may repeat, and the listed value options, each once with a
// value. Anything else throws, including a plain word such as a path.
void refuseUnexpectedArguments(const Arguments& args, std::initializer_list<std::string_view> flags,
                               std::initializer_list<std::string_view> valueOptions, std::string_view usage) {
    const auto among = [](std::initializer_list<std::string_view> words, std::string_view word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    std::vector<std::string_view> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (among(flags, arg)) continue;
        if (among(valueOptions, arg)) {
            if (i + 1 == args.size() || args[i + 1].empty() || isOptionWord(args[i + 1]))
                throw CLIFailure("Option " + arg + " needs a value. " + std::string(usage));
            if (std::find(given.begin(), given.end(), arg) != given.end())
                throw CLIFailure("Option " + arg + " is given more than once. " + std::string(usage));
            given.push_back(arg);
            // Steps over the value, which would otherwise be refused as an unexpected argument.
            ++i;
            continue;
        }
        if (isOptionWord(arg)) throw CLIFailure("Unknown option '" + arg + "'. " + std::string(usage));
        throw CLIFailure("Unexpected argument '" + arg + "'. " + std::string(usage));
    }
}

std::optional<std::int64_t> wholeNumberAfter(std::string_view option, const Arguments& args, std::string_view usage) {
    const std::optional<std::string> text = requiredValueAfter(option, args);
    if (!text) return std::nullopt;
    if (const auto number = platform::numbers::parseInt(*text, true)) return number;
    const bool sign = text->front() == '+' || text->front() == '-';
    const std::string_view digits = std::string_view(*text).substr(sign ? 1 : 0);
    // Digits that did not parse are a number too large for 64 bits: 99999999999999999999 becomes
    // the largest int64 value instead of being reported as no number.
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return text->front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                    : std::numeric_limits<std::int64_t>::max();
    throw CLIFailure("Option " + std::string(option) + " needs a whole number, not '" + *text + "'. " +
                     std::string(usage));
}

// Returns the first word that is neither an option nor an option's value. `valueOptions` has to
// name each option of the command that takes a value, or that value would pass for the input. A
// file whose name begins with "-" has to be typed as "./-name".
std::optional<std::string> inputPath(const Arguments& args, std::initializer_list<std::string_view> valueOptions) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (std::find(valueOptions.begin(), valueOptions.end(), arg) != valueOptions.end()) {
            // Its value is never the input; an option word behind it is no value.
            if (i + 1 < args.size() && !isOptionWord(args[i + 1])) ++i;
            continue;
        }
        if (!arg.empty() && arg.front() == '-') continue;
        return arg;
    }
    return std::nullopt;
}

// In /work, "./a/../b.png" becomes /work/a/../b.png. If no absolute path can be formed, the path
// is returned with only its tilde expanded.
fs::path resolvePath(std::string_view typed) {
    std::error_code error;
    const fs::path absolute = fs::absolute(expandTilde(typed), error);
    if (error) return expandTilde(typed);
    // Drop "." steps only: ".." must stay for the file system to resolve
    // through symbolic links.
    fs::path cleaned;
    for (const fs::path& part : absolute)
        if (part != ".") cleaned /= part;
    return cleaned;
}

// Compares the files themselves, so two names linked to one file count as the same. A path that
// does not exist gives false.
bool isSameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// The check runs on the destination AtomicFile names, while the error message shows the path that
// was asked for.
void checkOutputPath(const fs::path& output) {
    refuseUnwritableDestination(platform::AtomicFile::destination(output), output);
}

// The plain comparison also catches equal paths when isSameFile() cannot look at the file. Both
// paths should be resolved first.
void refuseOverwritingInput(const fs::path& input, const fs::path& output) {
    if (isSameFile(input, output) || input == output)
        throw CLIFailure("The output file is the input file '" + input.string() + "'. Choose another path with --out.");
}

bool isVersionRequest(std::string_view word) { return word == "--version" || word == "-v" || word == "version"; }

bool isHelpRequest(std::string_view word) { return word == "--help" || word == "-h" || word == "help"; }

// valueAfter() does not judge the word it returns, so an empty value or an option word is sorted
// out here, giving false instead of an error.
bool capturesToFileOnly(const Arguments& args) {
    const auto output = valueAfter("--out", args);
    return output && !output->empty() && !isOptionWord(*output) && !hasFlag("--clipboard", args) &&
           !hasFlag("--beautify", args);
}

// Goes by the name alone: "clip.MP4" is reduced to "mp4" and matches, while a file called just
// ".mp4" has no extension and does not.
bool isMediaFilePath(const std::filesystem::path& file) {
    static const std::array<std::string_view, 6> kMediaExtensions{"mp4", "mov", "gif", "m4v", "webm", "mkv"};
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    // The extensions compared are ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return std::find(kMediaExtensions.begin(), kMediaExtensions.end(), extension) != kMediaExtensions.end();
}

} // namespace glimra::cli
