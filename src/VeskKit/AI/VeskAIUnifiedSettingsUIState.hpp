#pragma once
// What the AI settings card remembers while it lives: the browser's search
// text and filter, the key being typed and its feedback line, and which
// sections are open. Follows the interface language. GUI thread only.

#include <optional>
#include <string>

#include "VeskKit/AI/VeskUnifiedModelRowItem.hpp"
#include "VeskKit/Credits/VeskLanguageAwareUIState.hpp"

class VeskAIUnifiedSettingsUIState : public VeskLanguageAwareUIState {
public:
    enum class KeyFeedback { saved, saveFailed, removed };

    using VeskLanguageAwareUIState::VeskLanguageAwareUIState;

    std::string searchQuery;
    VeskAIModelFilterCategory selectedCategory = VeskAIModelFilterCategory::all;
    std::string apiKeyInput;
    std::optional<KeyFeedback> apiKeyFeedback;
    bool showBudgetEditor = false;
    bool showAllModels = false;
    bool showOwnKeySection = false;
    bool showAdvancedSettings = false;
};
