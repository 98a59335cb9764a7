/*
 * Keeps one button in step with the view model. Change signals lead to refresh(), which passes a
 * snapshot of the model to exportButtonState() and applies the title, symbol and enabled flag that
 * come back. It also stores which export to run, so a click follows the same decision as the
 * label.
 */
#include "Glimra/Studio/ExportPrimaryButton.hpp"

#include "Glimra/Studio/StudioHeaderModel.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"

ExportPrimaryButton::ExportPrimaryButton(GlimraStudioViewModel& viewModel, QWidget* parent)
    : VeskPrimaryButton(QString(), parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("export"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (exportsVideo_) {
            viewModel_.exportCinematicMP4();
        } else {
            viewModel_.exportCurrentImage();
        }
    });
    // There is one signal here for each model value refresh() reads; reading another value there
    // means adding its signal, or the button goes stale.
    for (auto signal : {&GlimraStudioViewModel::modeChanged, &GlimraStudioViewModel::videoEditConfigChanged,
                        &GlimraStudioViewModel::selectedExportFormatChanged, &GlimraStudioViewModel::sourceImageChanged,
                        &GlimraStudioViewModel::stitchedImageChanged, &GlimraStudioViewModel::videoURLChanged,
                        &GlimraStudioViewModel::isExportingVideoChanged, &GlimraStudioViewModel::languageChanged}) {
        connect(&viewModel_, signal, this, &ExportPrimaryButton::refresh);
    }
    // Signals report later changes only, so the first state has to be fetched directly.
    refresh();
}

void ExportPrimaryButton::refresh() {
    const auto state = glimra::studio::exportButtonState(
        {viewModel_.mode(), viewModel_.videoEditConfig().codec, viewModel_.selectedExportFormat(),
         !viewModel_.sourceImage().isNull(), !viewModel_.stitchedImage().isNull(), viewModel_.videoURL().has_value(),
         viewModel_.isExportingVideo()},
        viewModel_.language());
    exportsVideo_ = state.exportsVideo;
    // The names are compared as text, not as pointers, and an unchanged symbol or title is not set
    // again.
    if (!symbol() || std::string_view(symbol()->name) != state.symbol.name) setSymbol(state.symbol);
    if (text() != state.title) setText(state.title);
    setEnabled(state.enabled);
}
