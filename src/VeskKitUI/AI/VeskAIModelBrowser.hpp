#pragma once
// The model browser's content: a search field, one filter chip per category
// and the list of matching rows (or a line saying none match). It holds no
// state of its own: the card hands it the rows, the search text, the
// category and the configured model on every refresh, and hears back
// through the callbacks. Typing, focus and scroll position survive a
// refresh. GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QWidget>

#include "VeskKit/AI/VeskUnifiedModelRowItem.hpp"

class QLabel;
class QLineEdit;
class QListView;
class VeskAIModelListModel;
class VeskLabelButton;
class VeskSymbolView;

class VeskAIModelBrowser : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinListHeight = 160;
    static constexpr int kMaxListHeight = 260;

    explicit VeskAIModelBrowser(QWidget* parent = nullptr);

    void refresh(const std::vector<VeskUnifiedModelRowItem>& allRows, const std::string& searchQuery,
                 VeskAIModelFilterCategory category, const std::string& configuredModel, VeskLanguage language,
                 const QColor& accent);

    std::function<void(std::string)> onQueryChanged;
    std::function<void(VeskAIModelFilterCategory)> onCategoryChanged;
    std::function<void(const VeskUnifiedModelRowItem&)> onRowChosen;

    QLineEdit* searchField() const { return search_; }
    VeskLabelButton* clearButton() const { return clear_; }
    VeskLabelButton* chip(VeskAIModelFilterCategory category) const;
    QListView* listView() const { return list_; }
    VeskAIModelListModel* listModel() const { return model_; }
    QLabel* emptyLabel() const { return empty_; }

private:
    int listHeight() const;

    QLineEdit* search_;
    VeskLabelButton* clear_;
    std::vector<VeskLabelButton*> chips_;
    QListView* list_;
    VeskAIModelListModel* model_;
    QLabel* empty_;
};
