#pragma once
// The desktop's file manager: show files selected in their folder, or open a
// folder. Stands for the other platform's workspace "reveal" calls. Blocking
// (at most a few seconds on the session bus); call from any thread.

#include <filesystem>
#include <vector>

namespace platform {

class FileManager {
public:
    // Asks org.freedesktop.FileManager1.ShowItems on the session bus; when no
    // file manager answers, opens the folder of the first item instead.
    // True when either request was handed over.
    static bool showItems(const std::vector<std::filesystem::path>& items);
    // Opens a folder with the desktop's default handler (never through a shell).
    static bool openFolder(const std::filesystem::path& folder);
};

} // namespace platform
