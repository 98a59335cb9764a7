#pragma once
// The suite's notifications between applications: one session-bus signal,
// com.tavrel.suite.Notify.Post(s name, s object) on /com/tavrel/suite, whose
// first argument is the dotted notification name. Observers match on that
// argument and run their handler on the thread that created them (the GUI
// thread); destroying the observer stops it.

#include <functional>
#include <memory>
#include <string>

#include <QObject>

class VeskSuiteNotificationObserver : public QObject {
    Q_OBJECT
public:
    ~VeskSuiteNotificationObserver() override;

private slots:
    void post(const QString& name, const QString& object);

private:
    friend class VeskSuiteNotifications;
    VeskSuiteNotificationObserver(std::string name, std::function<void(const std::string& object)> handler);
    std::string name_;
    std::function<void(const std::string&)> handler_;
    bool connected_ = false;
};

class VeskSuiteNotifications {
public:
    static constexpr const char* kPath = "/com/tavrel/suite";
    static constexpr const char* kInterface = "com.tavrel.suite.Notify";
    static constexpr const char* kMember = "Post";

    // False when there is no session bus.
    static bool post(const std::string& name, const std::string& object = {});
    // Nothing when there is no session bus.
    static std::unique_ptr<VeskSuiteNotificationObserver>
    observe(const std::string& name, std::function<void(const std::string& object)> handler);
};
