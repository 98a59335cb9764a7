#pragma once
// The wallet shown under the credits pill: balance in credits and dollars,
// the application's spending against its caps, the caps editor, links to the
// account web site, refresh and sign-out, the sign-in controls and the
// store's last error. Asks the store to refresh when stale each time it is
// shown. Children persist and are updated in place. GUI thread only.

#include <optional>

#include <QColor>
#include <QWidget>

#include "VeskKit/Credits/VeskCreditsViewStates.hpp"
#include "VeskKit/Credits/VeskUrlOpener.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QLabel;
class QTimer;
class VeskAppBudgetEditorBlock;
class VeskAppBudgetSummaryBlock;
class VeskCreditsAccountStore;
class VeskCreditsAuthBlock;
class VeskDotView;
class VeskLabelButton;
class VeskNoticeBox;

class VeskCreditsWalletPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthPoints = 352;

    VeskCreditsWalletPopover(VeskCreditsAccountStore& store, const QColor& accentColor,
                             std::optional<VeskLanguage> language, VeskUrlOpener openURL = vesk::desktopUrlOpener(),
                             QWidget* parent = nullptr);

    VeskLanguage effectiveLanguage() const;
    // Always its fixed width, as tall as its content at that width.
    QSize sizeHint() const override;
    VeskDotView* healthDot() const { return dot_; }
    QLabel* balanceLabel() const { return balance_; }
    QLabel* dollarLabel() const { return dollars_; }
    QLabel* emailLabel() const { return email_; }
    QLabel* heldLabel() const { return held_; }
    VeskNoticeBox* errorBox() const { return error_; }
    VeskCreditsAuthBlock* authBlock() const { return auth_; }
    VeskAppBudgetEditorBlock* editorBlock() const { return editor_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    QString t(const QString& en, const QString& tr) const;

    VeskCreditsAccountStore& store_;
    QColor accent_;
    std::optional<VeskLanguage> languageOverride_;
    VeskCreditsWalletPopoverUIState uiState_;
    QTimer* refreshTimer_;

    VeskDotView* dot_;
    QLabel* title_;
    VeskLabelButton* headerRefresh_;
    QWidget* signedIn_;
    QLabel* balance_;
    QLabel* dollars_;
    QLabel* email_;
    QLabel* held_;
    VeskAppBudgetSummaryBlock* summary_;
    VeskAppBudgetEditorBlock* editor_;
    VeskLabelButton* topUp_;
    VeskLabelButton* portal_;
    VeskLabelButton* refresh_;
    VeskLabelButton* signOut_;
    QWidget* signedOut_;
    QLabel* intro_;
    VeskLabelButton* topUpOut_;
    VeskLabelButton* portalOut_;
    VeskCreditsAuthBlock* auth_;
    QWidget* authSignedInSlot_;
    QWidget* authSignedOutSlot_;
    VeskNoticeBox* error_;
};
