#pragma once
// The content of the AI settings card's advanced section: the catalog's
// version and counts with "Update Model List", and two free-text fields that
// override the configuration's endpoint and model as typed. A warning line
// shows when a key or token would go over plain http to another machine.
// GUI thread only.

#include <functional>
#include <string>

#include <QWidget>

#include "VeskKit/AI/VeskAIConfig.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QLabel;
class QLineEdit;
class VeskLabelButton;

struct VeskAIAdvancedState {
    VeskAIConfig config;
    std::string catalogVersion;
    std::size_t rowCount = 0;
    std::size_t localCount = 0;
    bool isSyncing = false;
};

class VeskAIAdvancedSection : public QWidget {
    Q_OBJECT
public:
    explicit VeskAIAdvancedSection(QWidget* parent = nullptr);

    void refresh(const VeskAIAdvancedState& state, VeskLanguage language);

    std::function<void()> onUpdateCatalog;
    std::function<void(std::string)> onEndpointEdited;
    std::function<void(std::string)> onModelEdited;

    QLabel* statusLabel() const { return status_; }
    VeskLabelButton* updateButton() const { return update_; }
    QLineEdit* endpointField() const { return endpoint_; }
    QLineEdit* modelField() const { return model_; }
    QLabel* warningLabel() const { return warning_; }

private:
    QLabel* status_;
    VeskLabelButton* update_;
    QLabel* heading_;
    QLabel* endpointTitle_;
    QLabel* modelTitle_;
    QLineEdit* endpoint_;
    QLineEdit* model_;
    QLabel* warning_;
};
