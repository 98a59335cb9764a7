// Capture commands, finalisation, selection outcome, capture errors, the
// download folder, focus restore, the permission alert, HUD wiring and hot
// keys. Built by the capture work that follows; declared here so the views,
// menus and overlays compile against them.

#include "GlimraViewModel/GlimraStudioViewModel.hpp"

void GlimraStudioViewModel::refreshPermissionStatus() {}
QCoro::Task<> GlimraStudioViewModel::refreshShareableTargets() { co_return; }
QCoro::Task<> GlimraStudioViewModel::openMacStyleCaptureBar(std::optional<QuickCaptureTool>) { co_return; }
QCoro::Task<> GlimraStudioViewModel::captureRegionInteractive() { co_return; }
QCoro::Task<> GlimraStudioViewModel::captureFullScreen() { co_return; }
QCoro::Task<> GlimraStudioViewModel::captureWindowInteractive() { co_return; }
QCoro::Task<> GlimraStudioViewModel::captureLastRegion() { co_return; }
QCoro::Task<> GlimraStudioViewModel::captureDelayedFullScreen(std::optional<std::int64_t>) { co_return; }
QCoro::Task<> GlimraStudioViewModel::quickOCRCapture() { co_return; }
QCoro::Task<> GlimraStudioViewModel::pickScreenColorInteractive() { co_return; }
QCoro::Task<> GlimraStudioViewModel::captureWindow(CaptureWindowInfo) { co_return; }
void GlimraStudioViewModel::rememberLastUsedCaptureTool(QuickCaptureTool) {}
void GlimraStudioViewModel::setCaptureOutputAction(CaptureOutputAction) {}
void GlimraStudioViewModel::finalizeCapturedScreenshot(const QImage&, const QString&, std::optional<std::uint32_t>) {}
void GlimraStudioViewModel::loadCapturedImage(const QImage&, const QString&, bool) {}
void GlimraStudioViewModel::handleCaptureError(const std::exception&) {}
void GlimraStudioViewModel::deleteLastCapturedScreenshot() {}
void GlimraStudioViewModel::dropLiveZoomBookmark() {}
QCoro::Task<> GlimraStudioViewModel::handleSelectionOutcome(SmartSelectionOutcome, bool) { co_return; }

std::filesystem::path GlimraStudioViewModel::resolvedDownloadDirectoryURL() const { return {}; }
QCoro::Task<> GlimraStudioViewModel::chooseDownloadDirectory() { co_return; }
std::optional<std::filesystem::path> GlimraStudioViewModel::saveImageToDownloadFolder(const QImage&) {
    return std::nullopt;
}
std::optional<std::filesystem::path> GlimraStudioViewModel::copyRecordingToDownloadFolder(
    const std::filesystem::path&) {
    return std::nullopt;
}
std::string GlimraStudioViewModel::downloadTimestamp() const { return {}; }
void GlimraStudioViewModel::restoreFocusToPreviousAppIfNeeded(bool) {}
std::optional<FrontmostApp> GlimraStudioViewModel::topmostVisibleExternalApp() { return std::nullopt; }
void GlimraStudioViewModel::resetScreenCapturePermissionAndOpenSettings() {}
QCoro::Task<> GlimraStudioViewModel::presentScreenRecordingPermissionAlert() { co_return; }

void GlimraStudioViewModel::wireFloatingHUDCallbacks() {}
void GlimraStudioViewModel::registerGlobalHotkeys() {}
