#pragma once
// The desktop as the view model reaches it: web links through the desktop's
// handler (http and https only), files shown in the file manager, our share
// menu at the pointer, and hiding our windows. GUI thread only.

#include <memory>

#include "GlimraViewModel/Ports/DesktopPorts.hpp"
#include "Platform/Clipboard/Clipboard.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class ShareMenu;

class AppDesktopOpener final : public DesktopOpenerPort {
public:
    using LanguageFn = std::function<VeskLanguage()>;

    AppDesktopOpener(platform::Clipboard& clipboard, LanguageFn language);
    ~AppDesktopOpener() override;

    bool openURL(const std::string& url) override;
    void showInFolder(const std::filesystem::path& file) override;
    void share(const std::filesystem::path& file) override;
    void hideApplication() override;

private:
    std::unique_ptr<ShareMenu> shareMenu_;
    LanguageFn language_;
};
