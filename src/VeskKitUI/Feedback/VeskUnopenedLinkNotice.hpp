#pragma once
// What the user sees when the desktop did not open what they asked for: the
// feedback page or another web page, a folder or a file could not be opened,
// with its link or path as plain text to select or copy. Feedback entries
// show it as a small window next to themselves; every other opener of the
// application reaches it through the desktop's unopened handler
// (installUnopenedNotice). It grabs nothing (the desktop's answer may come
// seconds after the click) and closes with its Close button or Escape. GUI
// thread only.

#include <functional>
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
    // What could not be opened: a page shows its link, a folder or a file its path.
    enum class Subject { feedbackPage, webPage, folder, file };

    // Without a link, it says that none could be formed and offers nothing to copy.
    VeskUnopenedLinkNotice(std::optional<std::string> link, VeskLanguage language, QWidget* parent = nullptr,
                           Subject subject = Subject::feedbackPage);

    static constexpr int kWidthPoints = 340;

    // The link as shown; empty without one.
    QString link() const;
    // Puts the link on the clipboard and says so on the button.
    void copyLink();

    Subject subject() const { return subject_; }

    static QString titleText(VeskLanguage language, Subject subject = Subject::feedbackPage);
    static QString messageText(VeskLanguage language, bool hasLink, Subject subject = Subject::feedbackPage);
    static QString copyText(VeskLanguage language, Subject subject = Subject::feedbackPage);
    static QString copiedText(VeskLanguage language);
    static QString closeText(VeskLanguage language);
    static QString linkFieldName(VeskLanguage language, Subject subject = Subject::feedbackPage);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VeskLanguage language_;
    Subject subject_;
    QTextEdit* link_ = nullptr;
    VeskGlassSymbolButton* copy_ = nullptr;
};

namespace vesk {

// Shows the notice in its own window under `anchor` when the anchor is still
// on screen, else under the top edge of the active window or of the screen.
// A notice already shown is replaced. The window deletes itself on close.
VeskUnopenedLinkNotice*
presentUnopenedLinkNotice(const std::optional<std::string>& link, VeskLanguage language, QWidget* anchor,
                          VeskUnopenedLinkNotice::Subject subject = VeskUnopenedLinkNotice::Subject::feedbackPage);

// The same, once the click or menu command that asked has run its course.
void presentUnopenedLinkNoticeLater(
    const std::optional<std::string>& link, VeskLanguage language, QWidget* anchor,
    VeskUnopenedLinkNotice::Subject subject = VeskUnopenedLinkNotice::Subject::feedbackPage);

// Makes the notice the answer of the process's desktop to every link,
// folder or file it did not open (platform::Desktop's unopened handler), in
// the language `language` gives at that moment, under the active window.
void installUnopenedNotice(std::function<VeskLanguage()> language);

// Opens the feedback page; when no browser takes it, presents the notice by
// `anchor` (which may be gone by the time the desktop answers).
void openFeedbackPage(const std::string& appName, const VeskAppVersion& version, VeskFeedbackKind kind,
                      VeskLanguage language, const std::optional<std::string>& baseURL, QWidget* anchor);

} // namespace vesk
