#pragma once
// The AI settings card's first section: the credits account with its
// health dot, balance and e-mail, top-up, spending and sign-out, the
// application's budget summary and the folding caps editor; signed out, an
// introduction and the sign-in block; the store's last error below. The card
// refreshes it; the editor's fold state comes from the card. GUI thread only.

#include <functional>

#include <QColor>

#include "VeskKit/Credits/VeskUrlOpener.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

class QLabel;
class VeskAppBudgetEditorBlock;
class VeskAppBudgetSummaryBlock;
class VeskCapsuleLabel;
class VeskCreditsAccountStore;
class VeskCreditsAuthBlock;
class VeskDisclosureRow;
class VeskDotView;
class VeskLabelButton;
class VeskNoticeBox;

class VeskAICreditsSection : public VeskGlassCard {
    Q_OBJECT
public:
    VeskAICreditsSection(VeskCreditsAccountStore& store, const QColor& accent, VeskLanguage language,
                         VeskUrlOpener openURL, QWidget* parent = nullptr);

    void refresh(VeskLanguage language, bool showBudgetEditor);
    std::function<void()> onToggleBudgetEditor;

    VeskDotView* healthDot() const { return dot_; }
    VeskLabelButton* refreshButton() const { return refresh_; }
    QLabel* balanceLabel() const { return balance_; }
    QLabel* dollarLabel() const { return dollars_; }
    QWidget* summaryArea() const { return summaryArea_; }
    VeskDisclosureRow* budgetEditorRow() const { return editorRow_; }
    VeskAppBudgetEditorBlock* budgetEditor() const { return editor_; }
    VeskCreditsAuthBlock* authBlock() const { return auth_; }
    QLabel* introLabel() const { return intro_; }
    VeskNoticeBox* errorBox() const { return error_; }

private:
    VeskCreditsAccountStore& store_;
    QLabel* title_;
    VeskDotView* dot_;
    VeskLabelButton* refresh_;
    VeskCapsuleLabel* notConnected_;
    QWidget* signedIn_;
    QLabel* balance_;
    QLabel* dollars_;
    QLabel* email_;
    VeskLabelButton* topUp_;
    VeskLabelButton* spending_;
    VeskLabelButton* signOut_;
    QWidget* summaryArea_;
    VeskAppBudgetSummaryBlock* summary_;
    VeskDisclosureRow* editorRow_;
    VeskAppBudgetEditorBlock* editor_;
    QWidget* signedOut_;
    QLabel* intro_;
    VeskCreditsAuthBlock* auth_;
    VeskNoticeBox* error_;
    VeskLanguage language_;
};
