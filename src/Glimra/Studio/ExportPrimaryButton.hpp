#pragma once
// The header's primary export button: "Export MP4" / "Export HEVC" in the
// video studio (disabled without a video and while an export runs), "Save"
// with the selected image format everywhere else (disabled without an image
// or a stitch result). Follows the view model. GUI thread only.

#include "VeskKitUI/Glass/VeskGlassButtons.hpp"

class GlimraStudioViewModel;

class ExportPrimaryButton : public VeskPrimaryButton {
    Q_OBJECT

public:
    explicit ExportPrimaryButton(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    bool exportsVideo() const { return exportsVideo_; }

private:
    void refresh();

    GlimraStudioViewModel& viewModel_;
    bool exportsVideo_ = false;
};
