#pragma once
// The AI settings card's collapsible section frame: a glass card whose
// header row (chevron and title) folds the content below it. The owner keeps
// the expanded state and hears presses through onToggle. GUI thread only.

#include <functional>

#include "VeskKitUI/Glass/VeskGlassCard.hpp"

class VeskDisclosureRow;

class VeskAIDisclosureCard : public VeskGlassCard {
    Q_OBJECT
public:
    VeskAIDisclosureCard(QWidget* content, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setExpanded(bool expanded);
    bool isExpanded() const;
    VeskDisclosureRow* header() const { return header_; }
    QWidget* content() const { return content_; }

    std::function<void()> onToggle;

private:
    VeskDisclosureRow* header_;
    QWidget* content_;
};
