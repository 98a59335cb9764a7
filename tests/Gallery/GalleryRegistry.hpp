#pragma once
// The views that the gallery renders. A view registers its main states from a
// file in this folder; each state builds a fresh widget for a language:
//
//   static const gallery::Registration badge("VeskVersionBadge", {
//       {"plain", [](VeskLanguage) { return gallery::Scene{std::make_unique<VeskVersionBadge>(v)}; }},
//   });

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "VeskKit/Localization/VeskLanguage.hpp"

namespace gallery {

struct Scene {
    std::unique_ptr<QWidget> widget;
    // Texts a user must find on screen, as labels, buttons, fields or accessible names.
    QStringList expectedTexts{};
    // The window's size; a zero side takes the window's size hint.
    QSize windowSize{};
};

using SceneFactory = std::function<Scene(VeskLanguage)>;

struct Rendering {
    std::string view;
    std::string state;
    SceneFactory make;
};

std::vector<Rendering>& registry();

struct Registration {
    Registration(const std::string& view, std::vector<std::pair<std::string, SceneFactory>> states);
};

// The English or Turkish text of a sample string.
inline QString text(VeskLanguage language, const char* english, const char* turkish) {
    return QString::fromUtf8(language == VeskLanguage::tr ? turkish : english);
}

} // namespace gallery
