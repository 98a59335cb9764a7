#pragma once
// The content of the AI settings card's provider and own-key section: an
// introduction (with "Connect Tresmor" when the host offers it), three
// provider tiles, and under them the key block for the own-key provider or
// the account line for the credits provider. The key block names the host
// the key goes to; a typed key is only handed up through onSaveKey. GUI
// thread only.

#include <functional>
#include <string>

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include "VeskKit/AI/VeskAIConfig.hpp"
#include "VeskKit/AI/VeskAIUnifiedSettingsUIState.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

class QLabel;
class QLineEdit;
class VeskAIProviderTile;
class VeskLabelButton;
class VeskSymbolView;

struct VeskAIOwnKeyState {
    VeskAIConfig config;
    bool hasSavedAPIKey = false;
    bool canClearKey = false;
    bool canConnectTresmor = false;
    bool isSignedIn = false;
    std::string apiKeyInput;
    std::optional<VeskAIUnifiedSettingsUIState::KeyFeedback> feedback;
};

class VeskAIOwnKeySection : public QWidget {
    Q_OBJECT
public:
    explicit VeskAIOwnKeySection(QWidget* parent = nullptr);

    void refresh(const VeskAIOwnKeyState& state, VeskLanguage language, const QColor& accent);

    std::function<void(VeskAIProvider)> onSelectProvider;
    std::function<void(std::string)> onKeyInputChanged;
    std::function<void()> onSaveKey;
    std::function<void()> onClearKey;
    std::function<void()> onConnectTresmor;

    VeskAIProviderTile* tile(VeskAIProvider provider) const;
    VeskLabelButton* tresmorButton() const { return tresmor_; }
    QWidget* keyBlock() const { return keyBlock_; }
    QLabel* savedBadge() const { return saved_; }
    QLabel* destinationLabel() const { return destination_; }
    QLineEdit* keyField() const { return key_; }
    VeskLabelButton* saveButton() const { return save_; }
    VeskLabelButton* clearButton() const { return clear_; }
    QLabel* feedbackLabel() const { return feedback_; }
    QWidget* connectionLine() const { return connection_; }
    QLabel* connectionLabel() const { return connectionText_; }

private:
    QLabel* intro_;
    VeskLabelButton* tresmor_;
    VeskAIProviderTile* tiles_[3];
    QWidget* keyBlock_;
    QLabel* keyHeading_;
    QWidget* savedRow_;
    QLabel* saved_;
    QLabel* destination_;
    QLineEdit* key_;
    VeskLabelButton* save_;
    VeskLabelButton* clear_;
    QLabel* feedback_;
    QWidget* connection_;
    VeskSymbolView* connectionSymbol_;
    QLabel* connectionText_;
};

// A provider tile: symbol (and check when selected), title and subtitle.
class VeskAIProviderTile : public QAbstractButton {
    Q_OBJECT
public:
    VeskAIProviderTile(VeskAIProvider provider, VeskSymbol symbol, QWidget* parent = nullptr);
    void setContent(const QString& title, const QString& subtitle, bool selected, const QColor& accent);
    VeskAIProvider provider() const { return provider_; }
    bool isSelectedTile() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeskAIProvider provider_;
    VeskSymbol symbol_;
    QString title_, subtitle_;
    bool selected_ = false;
    QColor accent_;
};
