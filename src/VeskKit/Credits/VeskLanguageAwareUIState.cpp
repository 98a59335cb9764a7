/*
 * Turns language change notices, on whichever thread they arrive, into a count and a signal on the
 * GUI thread, with one queued call per notice.
 */
#include "VeskKit/Credits/VeskLanguageAwareUIState.hpp"

#include <string>

#include <QCoreApplication>
#include <QPointer>

#include "VeskKit/Localization/VeskLanguage.hpp"

VeskLanguageAwareUIState::VeskLanguageAwareUIState(QObject* parent) : QObject(parent) {
    // A queued call can outlive this object, so the callbacks hold a guarded pointer, which reads
    // as null once the object is destroyed.
    const QPointer<VeskLanguageAwareUIState> self(this);
    observer_ = platform::ScopedObserver(platform::NotificationCenter::defaultCenter(),
                                         std::string(VeskLanguage::kDidChangeNotification),
                                         [self](const platform::Notification&) {
                                             // Without an application object there is no receiver
                                             // to queue on, so the notice is dropped and the count
                                             // stays as it is.
                                             QCoreApplication* app = QCoreApplication::instance();
                                             if (!app) return;
                                             // The pointer is only read on the GUI thread, where the object dies.
                                             QMetaObject::invokeMethod(
                                                 app,
                                                 [self] {
                                                     if (!self) return;
                                                     // Raised before the signal, so a view that reads the
                                                     // property in response gets the new number.
                                                     ++self->languageRevision_;
                                                     emit self->languageRevisionChanged();
                                                 },
                                                 Qt::QueuedConnection);
                                         });
}
