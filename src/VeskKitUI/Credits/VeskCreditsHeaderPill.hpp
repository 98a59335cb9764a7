#pragma once
// A header capsule with the shared credits balance and the account's health;
// its tooltip names the account and the first budget warning. A click opens
// a freshly built wallet popover under it (a frameless popup with an arrow on
// the pill's bottom edge); a click outside closes it. Asks the store to
// refresh when stale when it comes on screen. GUI thread only.

#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include "VeskKit/Credits/VeskCreditsViewStates.hpp"
#include "VeskKit/Credits/VeskUrlOpener.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QTimer;
class VeskCreditsAccountStore;
class VeskCreditsWalletPopover;

class VeskCreditsHeaderPill : public QAbstractButton {
    Q_OBJECT
public:
    VeskCreditsHeaderPill(VeskCreditsAccountStore& store, const QColor& accentColor,
                          std::optional<VeskLanguage> language, VeskUrlOpener openURL = vesk::desktopUrlOpener(),
                          QWidget* parent = nullptr);
    ~VeskCreditsHeaderPill() override;

    VeskLanguage effectiveLanguage() const;
    bool isPopoverPresented() const { return uiState_.isPopoverPresented; }
    // The open popover's window and content; null while closed.
    QWidget* popoverWindow() const;
    VeskCreditsWalletPopover* popover() const;
    bool showsAlert() const;
    QColor borderColor() const;
    QColor dotColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void togglePopover();
    void scheduleRefresh();
    void refresh();

    VeskCreditsAccountStore& store_;
    QColor accent_;
    std::optional<VeskLanguage> languageOverride_;
    VeskUrlOpener openURL_;
    VeskCreditsHeaderPillUIState uiState_;
    QTimer* refreshTimer_;
    QPointer<QWidget> window_;
};
