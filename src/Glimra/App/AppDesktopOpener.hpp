#pragma once
// The desktop as the running application reaches it: links, files and the
// file manager through the view model's DesktopOpener, our share menu hung
// from the studio's share square or at the pointer, and hiding our windows.
// GUI thread only.

#include <functional>
#include <memory>

#include <QWidget>

#include "GlimraViewModel/Ports/DesktopOpener.hpp"
#include "Platform/Clipboard/Clipboard.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class ShareMenu;

class AppDesktopOpener final : public DesktopOpenerPort {
public:
    using LanguageFn = std::function<VeskLanguage()>;
    // The studio window's content, when there is one to hang the menu from.
    using StudioContentFn = std::function<QWidget*()>;

    AppDesktopOpener(platform::Clipboard& clipboard, LanguageFn language, StudioContentFn studioContent);
    ~AppDesktopOpener() override;

    bool openURL(const std::string& url) override { return opener_.openURL(url); }
    void showInFolder(const std::filesystem::path& file) override { opener_.showInFolder(file); }
    bool share(const ShareRequest& request) override { return opener_.share(request); }
    void hideApplication() override;

private:
    bool presentShareMenu(const ShareRequest& request);

    DesktopOpener opener_;
    std::unique_ptr<ShareMenu> shareMenu_;
    LanguageFn language_;
    StudioContentFn studioContent_;
};
