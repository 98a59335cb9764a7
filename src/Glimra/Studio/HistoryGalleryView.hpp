#pragma once
// The studio's history page: a header with the counter, the kind filter, the
// search field, Refresh and Clear All, over a lazy grid of history cards that
// builds only the cards in view. It keeps no state of its own: it reads the
// view model, writes the search text and filter back, and calls its history
// commands. Clear All asks first. GUI thread only.

#include <functional>
#include <map>
#include <memory>

#include <QPoint>
#include <QUuid>
#include <QWidget>

#include "GlimraCore/Model/CaptureHistoryEntry.hpp"

class GlimraStudioViewModel;
class HistoryCardView;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QAbstractButton;
class ShareMenu;
class VeskSegmentedPicker;

class HistoryGalleryView : public QWidget {
    Q_OBJECT

public:
    explicit HistoryGalleryView(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);
    ~HistoryGalleryView() override;

    // Asks before Clear All; true goes ahead. A dialog unless replaced.
    std::function<bool(const QString& question)> confirmClearAll;
    // Share for one card: our share menu for its file at the pointer unless replaced.
    std::function<void(const CaptureHistoryEntry&, QPoint globalPosition)> onShare;

    // What tests and the gallery look at.
    QLabel* counterLabel() const { return counter_; }
    QLineEdit* searchField() const { return search_; }
    VeskSegmentedPicker* kindPicker() const { return kindPicker_; }
    QAbstractButton* clearAllButton() const { return clearAll_; }
    QAbstractButton* refreshButton() const { return refresh_; }
    QScrollArea* scrollArea() const { return scrollArea_; }
    bool isShowingEmptyState() const;
    // The cards built now, in no particular order.
    std::vector<HistoryCardView*> builtCards() const;

    void requestClearAll();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildHeaderTexts();
    void reloadEntries();
    void layoutCards();
    int cardHeight();
    void handleCardAction(const CaptureHistoryEntry& entry, int action, QPoint globalPosition);
    void deleteEntry(const QUuid& id);

    GlimraStudioViewModel& viewModel_;
    std::unique_ptr<ShareMenu> shareMenu_;
    std::vector<CaptureHistoryEntry> shown_;
    std::map<QUuid, HistoryCardView*> cards_;
    int cardHeight_ = 0;

    QLabel* title_ = nullptr;
    QLabel* counter_ = nullptr;
    VeskSegmentedPicker* kindPicker_ = nullptr;
    QLineEdit* search_ = nullptr;
    QAbstractButton* refresh_ = nullptr;
    QAbstractButton* clearAll_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    QWidget* grid_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyHint_ = nullptr;
};
