#pragma once
// The view-owned state of the sign-in block, the credits pill and the wallet
// popover. The pill's and the popover's follow the interface language; the
// sign-in block takes its language from the view that embeds it. GUI thread
// only.

#include <string>

#include "VeskKit/Credits/VeskLanguageAwareUIState.hpp"

struct VeskCreditsAuthUIState {
    bool showOtherOptions = false;
    bool showManualToken = false;
    std::string manualTokenInput;
    bool showReconnectOptions = false;
    // Stays true for the life of the block, also for a later device code.
    bool copiedCode = false;
    // The page a browser did not take, shown for copying instead.
    std::string unopenedURL;
};

class VeskCreditsHeaderPillUIState : public VeskLanguageAwareUIState {
public:
    using VeskLanguageAwareUIState::VeskLanguageAwareUIState;
    bool isPopoverPresented = false;
};

class VeskCreditsWalletPopoverUIState : public VeskLanguageAwareUIState {
public:
    using VeskLanguageAwareUIState::VeskLanguageAwareUIState;
};
