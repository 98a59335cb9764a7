/*
 * Shows the recording state as a tray icon and passes a chosen menu row to the run function. The
 * constructor settles on one of two ways to appear in the tray, and both use the same menu.
 * rebuildMenu asks the state function for a snapshot and addRows turns its rows into actions,
 * noting in actions_ which row each action stands for; trigger looks the row up there. The map and
 * the menu must therefore change together.
 */
#include "Glimra/App/GlimraStatusItem.hpp"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "Glimra/App/StatusNotifierItem.hpp"
#include "Glimra/App/TrayGlyph.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"
#include "VeskKitUI/Menus/VeskMenuText.hpp"

namespace {

// The bus name is looked up once, in the constructor, so a watcher that starts later does not
// change which kind of item is used.
constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";

QIcon iconFor(GlimraStatusItem::IconState state) {
    QColor fill;
    switch (state) {
    case GlimraStatusItem::IconState::idle: fill = TrayGlyph::idleFill(); break;
    case GlimraStatusItem::IconState::recording: fill = VeskGlassTokens::danger(); break;
    case GlimraStatusItem::IconState::paused: fill = VeskGlassTokens::warning(); break;
    }
    return TrayGlyph::icon(QString::fromLatin1(GlimraStatusItem::symbolName(state)), fill);
}

} // namespace

GlimraStatusItem::GlimraStatusItem(StateFn state, RunFn run, QObject* parent)
    : QObject(parent), state_(std::move(state)), run_(std::move(run)), menu_(new QMenu),
      trayIcon_(new QSystemTrayIcon(this)) {
    menu_->setObjectName(QStringLiteral("statusMenu"));
    connect(menu_, &QMenu::aboutToShow, this, &GlimraStatusItem::rebuildMenu);
    trayIcon_->setToolTip(QStringLiteral("Glimra"));
    // With a status-notifier watcher the item is ours, so its menu answers the
    // tray host alone; Qt's own export would run a row for any program on the
    // bus. Without one, Qt's XEmbed icon shows the menu as a local popup.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // The interface is null without a session bus; Qt's own icon is used then too.
    if (bus && bus->isServiceRegistered(QString::fromLatin1(kWatcherService)).value())
        notifierItem_ = new StatusNotifierItem(
            QStringLiteral("glimra"), QStringLiteral("Glimra"), menu_, [this] { rebuildMenu(); }, this);
    // Comes after the notifier item is made, so that it gets the icon, and before show(), as Qt's
    // icon needs an image to be visible.
    updateIcon(false, false);
    if (notifierItem_) return;
    trayIcon_->setContextMenu(menu_);
    // Trigger is the plain click; Qt opens the context menu by itself for the other button.
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && menu_) menu_->popup(QCursor::pos());
    });
    trayIcon_->show();
}

GlimraStatusItem::~GlimraStatusItem() {
    // The icon is a child of this object and outlives the menu, so it lets go of the menu first.
    // The menu has no parent and must be deleted here; if it is already gone, the pointer is null
    // and the delete does nothing.
    trayIcon_->setContextMenu(nullptr);
    delete menu_.data();
}

bool GlimraStatusItem::isShownInTray() const {
    if (notifierItem_) return notifierItem_->isShown();
    // isVisible() only tells that show() was called, so the presence of a tray is tested as well.
    return trayIcon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

const char* GlimraStatusItem::symbolName(IconState state) {
    switch (state) {
    case IconState::idle: return VeskSymbol("viewfinder.rectangular").name;
    case IconState::recording: return VeskSymbol("record.circle.fill").name;
    case IconState::paused: return VeskSymbol("pause.circle.fill").name;
    }
    return VeskSymbol("viewfinder.rectangular").name;
}

void GlimraStatusItem::updateIcon(bool isRecording, bool isPaused) {
    // The pause flag counts only during a recording: (false, true) gives idle, (true, true) paused
    // and (true, false) recording.
    iconState_ = !isRecording ? IconState::idle : isPaused ? IconState::paused : IconState::recording;
    const QIcon icon = iconFor(iconState_);
    trayIcon_->setIcon(icon);
    if (notifierItem_) notifierItem_->setIcon(icon);
}

void GlimraStatusItem::rebuildMenu() {
    if (!menu_) return;
    // Old actions may still be delivering their trigger: delete them later.
    for (QAction* action : menu_->actions()) {
        menu_->removeAction(action);
        // A submenu's own action belongs to the submenu, not to this menu, so it is skipped here
        // and goes with its submenu below.
        if (action->parent() == menu_) action->deleteLater();
    }
    for (QMenu* submenu : menu_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) submenu->deleteLater();
    // Cleared before the new rows are added, so an old action that still fires finds no row and
    // does nothing.
    actions_.clear();
    addRows(menu_, glimra::statusMenuRows(state_()));
}

// Calls itself for submenus, while actions_ stays one flat map: a separator, a submenu of three
// items and one plain item give four entries.
void GlimraStatusItem::addRows(QMenu* menu, const std::vector<StatusMenuRow>& rows) {
    for (const StatusMenuRow& row : rows) {
        switch (row.kind) {
        case StatusMenuRow::Kind::separator: menu->addSeparator(); break;
        case StatusMenuRow::Kind::submenu: {
            auto* submenu = new QMenu(vesk::plainMenuText(row.title), menu);
            menu->addMenu(submenu);
            addRows(submenu, row.children);
            break;
        }
        case StatusMenuRow::Kind::item: {
            auto* action = new QAction(vesk::plainMenuText(row.title), menu);
            actions_.emplace(action, row);
            connect(action, &QAction::triggered, this, [this, action] { trigger(action); });
            menu->addAction(action);
            break;
        }
        }
    }
}

void GlimraStatusItem::trigger(QAction* action) {
    const auto it = actions_.find(action);
    if (it == actions_.end()) return;
    // A copy: the command may rebuild the menu.
    const StatusMenuRow row = it->second;
    if (run_) run_(row);
}
