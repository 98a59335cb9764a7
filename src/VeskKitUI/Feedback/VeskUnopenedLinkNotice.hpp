#pragma once
// What the user sees when no browser took the feedback page: that the page
// could not be opened, and its link as plain text to select or copy. The
// feedback entries show it as a small window next to themselves; it grabs
// nothing (the desktop's answer may come seconds after the click) and closes
// with its Close button or Escape. GUI thread only.

#include <optional>
#include <string>

#include <QWidget>

#include "VeskKit/Feedback/VeskFeedbackKind.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QTextEdit;
class VeskGlassSymbolButton;

class VeskUnopenedLinkNotice : public QWidget {
    Q_OBJECT
public:
    // Without a link, it says that none could be formed and offers nothing to copy.
    VeskUnopenedLinkNotice(std::optional<std::string> link, VeskLanguage language, QWidget* parent = nullptr);

    static constexpr int kWidthPoints = 340;

    // The link as shown; empty without one.
    QString link() const;
    // Puts the link on the clipboard and says so on the button.
    void copyLink();

    static QString titleText(VeskLanguage language);
    static QString messageText(VeskLanguage language, bool hasLink);
    static QString copyText(VeskLanguage language);
    static QString copiedText(VeskLanguage language);
    static QString closeText(VeskLanguage language);
    static QString linkFieldName(VeskLanguage language);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VeskLanguage language_;
    QTextEdit* link_ = nullptr;
    VeskGlassSymbolButton* copy_ = nullptr;
};

namespace vesk {

// Shows the notice in its own window under `anchor` when the anchor is still
// on screen, else under the top edge of the active window or of the screen.
// A notice already shown is replaced. The window deletes itself on close.
VeskUnopenedLinkNotice* presentUnopenedLinkNotice(const std::optional<std::string>& link, VeskLanguage language,
                                                  QWidget* anchor);

// The same, once the click or menu command that asked has run its course.
void presentUnopenedLinkNoticeLater(const std::optional<std::string>& link, VeskLanguage language, QWidget* anchor);

// Opens the feedback page; when no browser takes it, presents the notice by
// `anchor` (which may be gone by the time the desktop answers).
void openFeedbackPage(const std::string& appName, const VeskAppVersion& version, VeskFeedbackKind kind,
                      VeskLanguage language, const std::optional<std::string>& baseURL, QWidget* anchor);

} // namespace vesk
