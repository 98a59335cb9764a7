#pragma once
// The version badge made clickable, optionally followed by the compact
// feedback button. A click (or the accessible press) presents the version and
// logs sheet as a window-modal dialog of at least 720 × 560, with a fresh
// view each time. The badge never takes keyboard focus. GUI thread only.

#include <string>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"

class QAbstractButton;
class VeskFeedbackButton;

class VeskVersionBadgeButton : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSheetMinimumSize{720, 560};

    // Without a logger the shared logger of `appName` is used.
    VeskVersionBadgeButton(std::string appName, VeskAppVersion version, VeskAppLogger* logger,
                           VeskProductPalette palette, VeskLanguage language, bool showBuild, bool showFeedbackButton,
                           QWidget* parent = nullptr);

    // "Version v1.2 (45) — Click to view Release History & Logs", whatever showBuild says.
    static QString toolTipText(const VeskAppVersion& version, VeskLanguage language);

    QAbstractButton* badgeButton() const { return badge_; }
    VeskFeedbackButton* feedbackButton() const { return feedback_; }
    // The presented sheet, or null while none is open.
    QDialog* sheet() const { return sheet_; }
    const VeskAppLogger& logger() const { return logger_; }

    void presentSheet();

private:
    std::string appName_;
    VeskAppVersion version_;
    VeskAppLogger& logger_;
    VeskProductPalette palette_;
    VeskLanguage language_;
    QAbstractButton* badge_;
    VeskFeedbackButton* feedback_ = nullptr;
    QPointer<QDialog> sheet_;
};
