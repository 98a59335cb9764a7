/*
 * Folds a given widget under a clickable header row. A press only calls onToggle, and the owner
 * answers with setExpanded(), which changes header, title colour, spacing and content together.
 * The header holds the only copy of the state.
 */
#include "VeskKitUI/AI/VeskAIDisclosureCard.hpp"

#include <QVBoxLayout>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"

VeskAIDisclosureCard::VeskAIDisclosureCard(QWidget* content, QWidget* parent)
    : VeskGlassCard(12, 14, nullptr, parent), content_(content) {
    header_ = new VeskDisclosureRow({}, 10.5, 12, QFont::DemiBold, VeskGlassTokens::textSecondary(),
                                    VeskGlassTokens::textSecondary(), 7);
    contentLayout()->addWidget(header_);
    contentLayout()->addWidget(content_);
    connect(header_, &QAbstractButton::clicked, this, [this] {
        if (onToggle) onToggle();
    });
    // Uses the same path as later changes, so header and content agree from the start.
    setExpanded(false);
}

void VeskAIDisclosureCard::setTitle(const QString& title) { header_->setTitle(title); }

bool VeskAIDisclosureCard::isExpanded() const { return header_->isExpanded(); }

void VeskAIDisclosureCard::setExpanded(bool expanded) {
    header_->setExpanded(expanded);
    header_->setTitleColor(expanded ? VeskGlassTokens::textPrimary() : VeskGlassTokens::textSecondary());
    contentLayout()->setSpacing(expanded ? 12 : 0);
    content_->setVisible(expanded);
}
