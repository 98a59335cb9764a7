#include "VeskKit/Credits/VeskUrlOpener.hpp"

#include "Platform/Desktop.hpp"

VeskUrlOpener vesk::desktopUrlOpener() {
    return [](const QUrl& url) { return platform::Desktop::shared().openWebLink(url); };
}

bool vesk::isSecureWebURL(const QUrl& url) {
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}
