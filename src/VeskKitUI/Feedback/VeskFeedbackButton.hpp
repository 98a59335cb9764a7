#pragma once
// The entry point to the maker's web feedback page, in two looks: a small
// capsule icon for title bars and badge rows (never focused, never stretched)
// and a labelled glass pill for cards. Both open the page through
// VeskFeedbackService::openInBrowser; when no browser takes it, a notice by
// the button gives the link to copy. Nothing is sent from here. GUI thread only.

#include <optional>
#include <string>

#include <QAbstractButton>

#include "VeskKit/Feedback/VeskFeedbackKind.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class VeskFeedbackButtonStyle { compactIcon, labeledPill };

class VeskFeedbackButton : public QAbstractButton {
    Q_OBJECT
public:
    VeskFeedbackButton(std::string appName, VeskAppVersion version, VeskFeedbackKind kind, VeskLanguage language,
                       VeskFeedbackButtonStyle style, std::optional<std::string> baseURL = std::nullopt,
                       QWidget* parent = nullptr);

    VeskFeedbackButtonStyle style() const { return style_; }
    // "Listening to you — Report a bug or share an idea" in the button's language.
    static QString toolTipText(VeskLanguage language);
    static QString pillText(VeskLanguage language);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void openPage();

    std::string appName_;
    VeskAppVersion version_;
    VeskFeedbackKind kind_;
    VeskLanguage language_;
    VeskFeedbackButtonStyle style_;
    std::optional<std::string> baseURL_;
};
