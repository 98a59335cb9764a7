#pragma once
// The folding editor of the running application's daily and monthly caps:
// a header row, and when open two fields, one feedback line, "Save Caps"
// and, when caps exist, "Clear". It validates the fields itself and leaves
// saving to the credits store; it shows no store error. Children persist and
// are updated in place when the store changes. GUI thread only.

#include <QWidget>

#include "VeskKit/Credits/VeskBudgetEditorUIState.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QLabel;
class QLineEdit;
class QTimer;
class VeskCreditsAccountStore;
class VeskDisclosureRow;
class VeskLabelButton;

class VeskAppBudgetEditorBlock : public QWidget {
    Q_OBJECT
public:
    VeskAppBudgetEditorBlock(VeskCreditsAccountStore& store, VeskLanguage language, QWidget* parent = nullptr);

    void setLanguage(VeskLanguage language);
    const VeskBudgetEditorUIState& uiState() const { return uiState_; }

    VeskDisclosureRow* header() const { return header_; }
    QLineEdit* dailyField() const { return daily_; }
    QLineEdit* monthlyField() const { return monthly_; }
    QLabel* feedbackLabel() const { return feedback_; }
    VeskLabelButton* saveButton() const { return save_; }
    VeskLabelButton* clearButton() const { return clear_; }

    void saveCaps();

private:
    void toggle();
    void removeCaps();
    void scheduleRefresh();
    void refresh();
    QString t(const char* en, const char* tr) const;

    VeskCreditsAccountStore& store_;
    VeskLanguage language_;
    VeskBudgetEditorUIState uiState_;
    QTimer* refreshTimer_;
    VeskDisclosureRow* header_;
    QWidget* panel_;
    QLabel* dailyTitle_;
    QLabel* monthlyTitle_;
    QLineEdit* daily_;
    QLineEdit* monthly_;
    QLabel* feedback_;
    VeskLabelButton* save_;
    VeskLabelButton* clear_;
};
