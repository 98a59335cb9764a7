#pragma once
// Output file names of a batch: the source's base name (only the last
// extension goes), the suffix, then the output extension, in the output
// folder. Names never collide within a batch, never name one of the batch's
// inputs and never an existing file: a taken name gets " 2", " 3", ...
// before its extension.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class VeskBatchOutputNames {
public:
    // False for a suffix that could leave the output folder or split the
    // name: one holding "/", "\\", ".." or a NUL character.
    static bool isSafeSuffix(std::string_view suffix);

    // One path per source, in source order. The suffix must be safe.
    static std::vector<std::filesystem::path> plan(const std::vector<std::filesystem::path>& sources,
                                                   const std::filesystem::path& outputDirectory,
                                                   std::string_view suffix, std::string_view extension);
};
