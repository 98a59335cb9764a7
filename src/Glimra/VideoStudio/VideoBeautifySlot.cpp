/*
 * Builds the card and ties it to the view model both ways: edits go out through the two callbacks,
 * and style or language changes come back through signals. The lambdas hold the view model by
 * reference, so it must outlive the card.
 */
#include "Glimra/VideoStudio/VideoBeautifySlot.hpp"

#include "Glimra/Editor/BeautifyStyleCard.hpp"

namespace glimra::videostudio {

QWidget* makeVideoBeautifyCard(GlimraStudioViewModel& viewModel) {
    auto* card = new BeautifyStyleCard(
        viewModel.beautifyStyle(), viewModel.language(),
        [&viewModel](const BeautifyStyle& style) { viewModel.setBeautifyStyle(style); },
        [&viewModel] { viewModel.scheduleVideoPreviewRefresh(); });
    // With the card as context object, Qt drops the connection when the card is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(&viewModel, &GlimraStudioViewModel::beautifyStyleChanged, card,
                     [card, &viewModel] { card->setStyle(viewModel.beautifyStyle()); });
    QObject::connect(&viewModel, &GlimraStudioViewModel::languageChanged, card,
                     [card, &viewModel] { card->setLanguage(viewModel.language()); });
    return card;
}

} // namespace glimra::videostudio
