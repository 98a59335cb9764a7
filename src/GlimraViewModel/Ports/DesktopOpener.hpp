#pragma once
// The desktop opener of the application: web links and local files open in
// the desktop's handlers, files are shown selected in the file manager, and
// sharing pops the application's share menu through `presentShareMenu`.
// What the desktop does not open is told by its unopened handler. GUI thread
// only.

#include <functional>

#include <QUrl>

#include "GlimraViewModel/Ports/DesktopPorts.hpp"
#include "Platform/Desktop.hpp"

class DesktopOpener final : public DesktopOpenerPort {
public:
    // Opens a local file: URL; the desktop's openFile() when none is given.
    using FileOpener = std::function<bool(const QUrl&)>;

    explicit DesktopOpener(platform::Desktop& desktop = platform::Desktop::shared(), FileOpener fileOpener = {});

    // http(s) links with a host, and file: URLs or absolute paths of existing
    // local files; anything else is refused.
    bool openURL(const std::string& url) override;
    void showInFolder(const std::filesystem::path& file) override;
    bool share(const ShareRequest& request) override;
    void hideApplication() override;

    // Filled by the application: pops its share menu over the studio window
    // and answers false when there is none.
    std::function<bool(const ShareRequest&)> presentShareMenu;

private:
    platform::Desktop& desktop_;
    FileOpener fileOpener_;
};
