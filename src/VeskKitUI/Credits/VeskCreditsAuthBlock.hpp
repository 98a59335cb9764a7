#pragma once
// Connects the application to the shared credits account: sign-in through
// the browser, a device code approved in the browser, or a pasted connection
// code. While a sign-in runs it shows what to do next and offers Cancel;
// when connected, the controls fold under "Switch Account". Pages open only
// through the checked opener; a page no browser took is shown for copying.
// It shows no store error: the embedding view does. GUI thread only.

#include <QColor>
#include <QWidget>

#include "VeskKit/Credits/VeskCreditsViewStates.hpp"
#include "VeskKit/Credits/VeskUrlOpener.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QLabel;
class QLineEdit;
class QTimer;
class VeskCreditsAccountStore;
class VeskDisclosureRow;
class VeskLabelButton;
class VeskSpinner;

class VeskCreditsAuthBlock : public QWidget {
    Q_OBJECT
public:
    // `compact` is accepted from the embedding view; the layout does not depend on it.
    VeskCreditsAuthBlock(VeskCreditsAccountStore& store, const QColor& accentColor, VeskLanguage language, bool compact,
                         VeskUrlOpener openURL = vesk::desktopUrlOpener(), QWidget* parent = nullptr);

    void setLanguage(VeskLanguage language);
    const VeskCreditsAuthUIState& uiState() const { return uiState_; }

    VeskDisclosureRow* switchAccountRow() const { return switchRow_; }
    VeskLabelButton* browserButton() const { return browser_; }
    QLabel* waitingLabel() const { return waitingText_; }
    VeskLabelButton* openBrowserButton() const { return openBrowser_; }
    VeskLabelButton* cancelButton() const { return cancel_; }
    QLabel* deviceCodeLabel() const { return code_; }
    VeskLabelButton* copyButton() const { return copy_; }
    VeskLabelButton* openDevicePageButton() const { return openDevice_; }
    QLabel* unopenedURLLabel() const { return unopenedURL_; }
    VeskDisclosureRow* otherOptionsRow() const { return otherRow_; }
    VeskLabelButton* deviceCodeButton() const { return deviceCode_; }
    VeskLabelButton* connectionCodeButton() const { return connectionCode_; }
    QLineEdit* tokenField() const { return token_; }
    VeskLabelButton* saveButton() const { return save_; }

private:
    void scheduleRefresh();
    void refresh();
    void openPage(const QUrl& url);
    void copyText(const QString& text);
    void saveToken();
    QString t(const QString& en, const QString& tr) const;

    VeskCreditsAccountStore& store_;
    QColor accent_;
    VeskLanguage language_;
    VeskUrlOpener openURL_;
    VeskCreditsAuthUIState uiState_;
    QTimer* refreshTimer_;

    VeskDisclosureRow* switchRow_;
    QWidget* controls_;
    VeskLabelButton* browser_;
    QWidget* waitingRow_;
    VeskSpinner* spinner_;
    QLabel* waitingText_;
    VeskLabelButton* openBrowser_;
    VeskLabelButton* cancel_;
    QWidget* unopenedRow_;
    QLabel* unopenedURL_;
    VeskLabelButton* copyURL_;
    QWidget* deviceRow_;
    QLabel* code_;
    VeskLabelButton* copy_;
    VeskLabelButton* openDevice_;
    VeskDisclosureRow* otherRow_;
    QWidget* options_;
    VeskLabelButton* deviceCode_;
    VeskLabelButton* connectionCode_;
    QWidget* tokenRow_;
    QLineEdit* token_;
    VeskLabelButton* save_;
};
