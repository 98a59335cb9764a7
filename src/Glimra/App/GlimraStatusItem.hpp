#pragma once
// The tray icon and its menu. The menu is emptied and built again from the
// status menu model each time it is about to open, so its titles, values and
// actions are those of that moment; a left click opens it too. The icon shows
// whether a recording runs and whether it is paused. When a status-notifier
// watcher runs at start, the item is our StatusNotifierItem (whose menu only
// the tray host may use); otherwise Qt's XEmbed icon. GUI thread only.

#include <functional>
#include <unordered_map>

#include <QMenu>
#include <QObject>
#include <QPointer>

#include "Glimra/App/StatusMenuModel.hpp"

class QAction;
class QSystemTrayIcon;
class StatusNotifierItem;

class GlimraStatusItem final : public QObject {
    Q_OBJECT

public:
    enum class IconState { idle, recording, paused };

    using StateFn = std::function<StatusMenuState()>;
    using RunFn = std::function<void(const StatusMenuRow&)>;

    GlimraStatusItem(StateFn state, RunFn run, QObject* parent = nullptr);
    ~GlimraStatusItem() override;

    void updateIcon(bool isRecording, bool isPaused);
    // Empties the menu and fills it from the model; what aboutToShow runs.
    void rebuildMenu();

    // Whether a tray host shows the item now: a status-notifier watcher took
    // ours, or, without one, an XEmbed tray holds Qt's icon.
    bool isShownInTray() const;

    QMenu* menu() const { return menu_; }
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }
    IconState iconState() const { return iconState_; }
    // The action of a row as last built; for tests.
    std::size_t actionCount() const { return actions_.size(); }

    // Symbol and tint for a state; the tray draws them at its own size.
    static const char* symbolName(IconState state);

private:
    void addRows(QMenu* menu, const std::vector<StatusMenuRow>& rows);
    void trigger(QAction* action);

    StateFn state_;
    RunFn run_;
    QPointer<QMenu> menu_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    StatusNotifierItem* notifierItem_ = nullptr;
    IconState iconState_ = IconState::idle;
    std::unordered_map<QAction*, StatusMenuRow> actions_;
};
