#pragma once
// One running instance per user: the first launch owns the application's
// session-bus name ("com.tavrel.<slug>") and answers `Activate`; a later
// launch asks it to activate and should then exit. Without a session bus
// every launch runs on its own. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include <QObject>

class VeskSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        primary,          // this process owns the name and answers Activate
        activatedOther,   // another instance owns it and was asked to activate
        activationFailed, // another instance owns it but did not answer
        otherRunning,     // another instance owns it and was left alone
        noBus,            // no session bus: run without the single-instance rule
    };

    static constexpr const char* kInterface = "com.tavrel.Application";
    static constexpr int kActivateTimeoutMilliseconds = 5000;

    // "com.tavrel.glimra" for "Glimra".
    static std::string serviceName(const std::string& appName);
    // "/com/tavrel/glimra".
    static std::string objectPath(const std::string& serviceName);

    // On the session bus of DBUS_SESSION_BUS_ADDRESS.
    explicit VeskSingleInstance(std::string serviceName, QObject* parent = nullptr);
    ~VeskSingleInstance() override;

    // Tries to own the name; when another process owns it, calls its Activate
    // unless `activateOther` is false.
    Outcome claim(bool activateOther = true);
    const std::string& serviceName() const { return serviceName_; }

    // Called on the GUI thread for each Activate from a process of the same user.
    std::function<void()> onActivate;

private:
    friend class VeskSingleInstanceAdaptor;
    void handleActivate(unsigned callerUID);

    struct Bus;
    std::string serviceName_;
    std::unique_ptr<Bus> bus_;
    bool registered_ = false;
};
