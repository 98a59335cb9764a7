#pragma once
// The view model's file choosers as Qt file dialogs, kept above the capture
// overlays. Each dialog runs its own event loop. GUI thread only.

#include "GlimraViewModel/Ports/DesktopPorts.hpp"

class DialogFileChooser final : public FileChooserPort {
public:
    QCoro::Task<std::optional<std::filesystem::path>> chooseFolder(std::filesystem::path startFolder) override;
    QCoro::Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string suggestedName,
                                                                     std::vector<std::string> extensions) override;
    QCoro::Task<std::vector<std::filesystem::path>> chooseOpenFiles(std::vector<std::string> extensions,
                                                                    bool multiple) override;
};

namespace glimra {

// "Images (*.png *.jpg)" style filter for extensions without dots; empty for none.
QString nameFilter(const std::vector<std::string>& extensions);

} // namespace glimra
