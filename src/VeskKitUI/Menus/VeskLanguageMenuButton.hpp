#pragma once
// The globe pill with the language's short code ("TR", "PT-PT") that opens
// "System Language" and the 37 languages; the current row is checked.
// Choosing a row stores the preference, then calls onSelect with the language
// that now applies. The face shows the caller's language. GUI thread only.

#include <functional>

#include <QToolButton>

#include "VeskKit/Localization/VeskLanguage.hpp"

class QMenu;

class VeskLanguageMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit VeskLanguageMenuButton(VeskLanguage language, std::function<void(VeskLanguage)> onSelect,
                                    QWidget* parent = nullptr);

    void setLanguage(VeskLanguage language);
    VeskLanguage language() const { return language_; }
    bool isFollowingSystem() const { return followingSystem_; }
    // The rows as they are now; rebuilt each time the menu opens.
    QMenu* languageMenu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void syncFromDefaults();
    void rebuildMenu();

    VeskLanguage language_;
    std::function<void(VeskLanguage)> onSelect_;
    bool followingSystem_;
    QMenu* menu_;
};
