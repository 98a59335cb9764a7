#pragma once
// The account's state at a glance for the credits pill and wallet views.

#include <optional>
#include <vector>

#include "VeskKit/Credits/VeskCreditAccountProfile.hpp"

enum class VeskCreditsHealthStatus { disconnected, healthy, warning, critical };

namespace vesk {

// The first rule that applies: not signed in or no profile → disconnected; no
// balance, an exceeded budget or a critical warning → critical; a daily or
// monthly spending ratio of 0.8 or more (the gateway's ratio wins over the
// computed one), a near-limit budget, a low balance or any warning → warning;
// else healthy.
VeskCreditsHealthStatus creditsHealthStatus(bool isSignedIn, const std::optional<VeskCreditAccountProfile>& profile,
                                            const std::optional<VeskAppBudgetStatus>& currentAppBudget,
                                            const std::vector<VeskBudgetWarning>& budgetWarnings);

} // namespace vesk
