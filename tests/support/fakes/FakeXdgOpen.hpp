#pragma once
// For one scope the only folder on PATH holds a stand-in for xdg-open: a
// shell script that records the URL it was given and its process id, then
// runs the given shell lines (such as "exit 1") in its own folder. Without lines the folder is
// empty and no xdg-open is found; $BROWSER and $DEFAULT_BROWSER are unset
// either way, so Qt finds no browser of its own.

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

#include "support/ScopedEnvironment.hpp"
#include "support/TestEnvironment.hpp"

namespace testsupport {

class FakeXdgOpen {
public:
    explicit FakeXdgOpen(std::optional<std::string> then)
        : path_({{"PATH", dir_.path().c_str()}, {"BROWSER", nullptr}, {"DEFAULT_BROWSER", nullptr}}) {
        if (!then) return;
        const auto script = dir_ / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "PATH=/usr/bin:/bin\n"
                              << "cd \"$(dirname \"$0\")\" || exit 9\n"
                              << "printf '%s' \"$1\" > '" << (dir_ / "received").string() << ".part'\n"
                              << "mv '" << (dir_ / "received").string() << ".part' '" << (dir_ / "received").string()
                              << "'\n"
                              << "echo $$ > '" << (dir_ / "pid").string() << "'\n"
                              << *then << "\n";
        ::chmod(script.c_str(), 0755);
    }

    // The URL the script was started with, once it has written it.
    std::optional<std::string> receivedURL() const { return read("received"); }
    std::optional<pid_t> pid() const {
        const auto text = read("pid");
        if (!text || text->empty()) return std::nullopt;
        return static_cast<pid_t>(std::stol(*text));
    }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

private:
    std::optional<std::string> read(const std::string& name) const {
        std::ifstream file(dir_ / name);
        if (!file) return std::nullopt;
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempDir dir_;
    ScopedEnvironment path_;
};

} // namespace testsupport
