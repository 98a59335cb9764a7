#include "VeskKit/Credits/VeskUrlOpener.hpp"

#include <QCoreApplication>
#include <QThread>

#include "Platform/Desktop.hpp"

VeskUrlOpener vesk::desktopUrlOpener() {
    return [](const QUrl& url) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread()) {
            platform::Desktop& desktop = platform::Desktop::shared();
            // A failure the desktop tells the user of needs no second telling.
            return desktop.openWebLink(url) || (vesk::isSecureWebURL(url) && desktop.tellsUnopened());
        }
        // From a worker: the desktop services are GUI-thread only, so the
        // link goes there and this answers that it was handed over.
        QMetaObject::invokeMethod(
            app, [url] { platform::Desktop::shared().openWebLink(url); }, Qt::QueuedConnection);
        return true;
    };
}

bool vesk::isSecureWebURL(const QUrl& url) {
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}
