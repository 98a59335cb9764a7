#pragma once
// How the commands read their arguments: flags anywhere on the line, option
// values right behind the option, the input path, and the paths users type.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glimra::cli {

using Arguments = std::vector<std::string>;

// A failure of the tool itself (usage, a bad option); its message is shown as is.
class CLIFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The words that ask for the version ("--version", "-v", "version") and for
// the usage text ("--help", "-h", "help") in place of a command.
bool isVersionRequest(std::string_view word);
bool isHelpRequest(std::string_view word);

// True when an element equals `flag` exactly.
bool hasFlag(std::string_view flag, const Arguments& args);

// The element right behind the first `option`; nothing when absent or last.
std::optional<std::string> valueAfter(std::string_view option, const Arguments& args);

// True for a word that is an option rather than a value: "-" and a letter or
// more, unless it is a negative number ("--json", "-v"; not "-", "-5").
bool isOptionWord(std::string_view word);

// Like valueAfter, but an option written last, or followed by an empty value or
// by another option word, is a CLIFailure instead of a silent "not given"; so
// is an option given twice, whose values would contradict each other.
std::optional<std::string> requiredValueAfter(std::string_view option, const Arguments& args);

// The value after `option` (as requiredValueAfter) as a decimal whole number
// with an optional sign; nothing when the option is absent. Digits too many
// to hold give the int64 limit of their sign; anything else is a CLIFailure
// naming the word, with `usage` after it.
std::optional<std::int64_t> wholeNumberAfter(std::string_view option, const Arguments& args, std::string_view usage);

// Throws CLIFailure, with `usage` after the cause, for a word the command
// does not take: an option that is neither one of its `flags` nor one of its
// `valueOptions`, a value option without its value or given twice (as
// requiredValueAfter), and any other word, for a command that takes no input
// path.
void refuseUnexpectedArguments(const Arguments& args, std::initializer_list<std::string_view> flags,
                               std::initializer_list<std::string_view> valueOptions, std::string_view usage);

// The first element that neither begins with "-" nor is the value of one of
// the command's `valueOptions` (an option word behind them is not their value).
std::optional<std::string> inputPath(const Arguments& args, std::initializer_list<std::string_view> valueOptions);

// A path as typed: a leading "~" or "~user" expanded, then made absolute
// against the current folder.
std::filesystem::path resolvePath(std::string_view typed);

// True when both paths name one existing file (hard and symbolic links included).
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Throws CLIFailure when writing `output` would replace the command's input.
void refuseOverwritingInput(const std::filesystem::path& input, const std::filesystem::path& output);

// True when a capture only writes a file: "--out" with a value, and neither
// "--clipboard" nor "--beautify" (args: the words after "capture").
bool capturesToFileOnly(const Arguments& args);

// The usage line of `copy`, which runs as two halves (images, media files).
inline constexpr const char* kCopyUsage = "Usage: glimra-cli copy <file-path> [--beautify] [--compact] [--json]";

// True for the files `copy` hands over as media files rather than decoding
// them: videos and GIFs, by extension in any case.
bool isMediaFilePath(const std::filesystem::path& file);

// Checks an output path before any work: throws platform::FileError when it
// names a folder, device, FIFO or socket (through symbolic links too), lies
// under a regular file or loops, and when the write would be refused: a
// folder the user may not write, another user's file in a sticky folder.
void checkOutputPath(const std::filesystem::path& output);

} // namespace glimra::cli
