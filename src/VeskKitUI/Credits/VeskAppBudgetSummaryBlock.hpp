#pragma once
// Read-only: how much of the running application's daily and monthly caps
// is spent, a badge when a cap is near or reached, and the account's budget
// warnings. Takes a snapshot of the store's values; the embedding view hands
// a new one whenever the store changes. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "VeskKit/Credits/VeskCreditAccountProfile.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QLabel;
class QVBoxLayout;
class VeskCapsuleLabel;

class VeskAppBudgetSummaryBlock : public QWidget {
    Q_OBJECT
public:
    VeskAppBudgetSummaryBlock(std::string appName, std::optional<VeskAppBudgetStatus> budget,
                              std::vector<VeskBudgetWarning> warnings, VeskLanguage language,
                              QWidget* parent = nullptr);

    void setContent(std::string appName, std::optional<VeskAppBudgetStatus> budget,
                    std::vector<VeskBudgetWarning> warnings, VeskLanguage language);

private:
    void rebuild();

    std::string appName_;
    std::optional<VeskAppBudgetStatus> budget_;
    std::vector<VeskBudgetWarning> warnings_;
    VeskLanguage language_;
    QLabel* title_;
    VeskCapsuleLabel* badge_;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_;
};
