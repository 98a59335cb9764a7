#pragma once
// The language choice as a form control: an optional title and a drop-down
// of "System Language" and the 37 languages, selecting the system row while
// the system is followed. Choosing stores the preference, then calls onSelect.
// Also the helpers that hand a language's direction and locale to a widget
// tree. GUI thread only.

#include <functional>
#include <optional>

#include <QWidget>

#include "VeskKit/Localization/VeskLanguage.hpp"

class QComboBox;
class QLabel;

class VeskLanguagePicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumPickerWidth = 190;
    static constexpr int kMaximumPickerWidth = 260;

    // Without a title: "Language" / "Dil" in `language`.
    VeskLanguagePicker(std::optional<QString> title, VeskLanguage language, bool showTitle,
                       std::function<void(VeskLanguage)> onSelect, QWidget* parent = nullptr);

    void setLanguage(VeskLanguage language);
    VeskLanguage language() const { return language_; }
    bool isFollowingSystem() const { return followingSystem_; }
    QComboBox* comboBox() const { return combo_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void choose(int index);

    std::optional<QString> customTitle_;
    VeskLanguage language_;
    std::function<void(VeskLanguage)> onSelect_;
    bool followingSystem_;
    QLabel* title_;
    QComboBox* combo_;
};

namespace vesk {

// The widget tree's direction: right to left for ar, fa and he only.
void veskContentLayoutDirection(QWidget& widget, VeskLanguage language);
// The widget tree's locale: the language's code ("pt-BR", "zh-Hant").
void veskLocaleEnvironment(QWidget& widget, VeskLanguage language);

} // namespace vesk
