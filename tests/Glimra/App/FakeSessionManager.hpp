#pragma once
// Stands in for the desktop's X session manager (XSMP over ICE): listens on
// a local socket whose address goes into SESSION_MANAGER, registers the
// client that connects, and lets a test send it the session's messages
// (save yourself, interact, die) and read its answers. Nothing runs on its
// own: pump() handles what arrived. One client at a time; test thread only.

#include <poll.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace testsupport {

class FakeSessionManager {
public:
    FakeSessionManager() {
        previousIOErrorHandler_ = IceSetIOErrorHandler(ignoreIOError);
        // A client that went away must not end the test with its socket.
        previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
    }
    ~FakeSessionManager() {
        if (client_) dropClient();
        if (listeners_) IceFreeListenObjs(listenerCount_, listeners_);
        IceSetIOErrorHandler(previousIOErrorHandler_);
        std::signal(SIGPIPE, previousPipeHandler_);
    }
    FakeSessionManager(const FakeSessionManager&) = delete;
    FakeSessionManager& operator=(const FakeSessionManager&) = delete;

    // False when ICE cannot listen on a local socket, the only transport offered.
    bool start() {
        char error[256] = {};
        if (!SmsInitialize("glimra-test", "1.0", newClient, this, acceptLocal, sizeof error, error)) return false;
        if (!IceListenForConnections(&listenerCount_, &listeners_, sizeof error, error)) return false;
        for (int i = 0; i < listenerCount_; ++i) {
            char* id = IceGetListenConnectionString(listeners_[i]);
            const std::string networkId = id ? id : "";
            free(id);
            if (networkId.rfind("local/", 0) != 0 && networkId.rfind("unix/", 0) != 0) {
                // No other host may reach it: the TCP listener stops listening.
                ::shutdown(IceGetListenConnectionNumber(listeners_[i]), SHUT_RDWR);
                continue;
            }
            IceSetHostBasedAuthProc(listeners_[i], acceptLocal);
            local_.push_back(listeners_[i]);
            address_ += (address_.empty() ? "" : ",") + networkId;
        }
        return !local_.empty();
    }
    // The value for SESSION_MANAGER.
    const std::string& address() const { return address_; }

    // Accepts a waiting connection and handles every message that arrived.
    void pump() {
        std::vector<pollfd> fds;
        for (IceListenObj listener : local_) fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        if (connection_) fds.push_back({IceConnectionNumber(connection_), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 0) <= 0) return;
        for (std::size_t i = 0; i < local_.size(); ++i) {
            if (!(fds[i].revents & POLLIN) || connection_) continue;
            IceAcceptStatus status;
            connection_ = IceAcceptConnection(local_[i], &status);
            if (status != IceAcceptSuccess) connection_ = nullptr;
        }
        if (connection_ && fds.size() > local_.size() && fds.back().revents) {
            if (IceProcessMessages(connection_, nullptr, nullptr) == IceProcessMessagesIOError) dropClient();
        }
    }

    bool registered() const { return client_ != nullptr && registered_; }
    // A save the client must do at once after it registered.
    bool initialSaveDone() const { return !saveDone.empty(); }

    void saveYourselfForLogout(int interactStyle) { SmsSaveYourself(client_, SmSaveBoth, True, interactStyle, False); }
    void shutdownCancelled() { SmsShutdownCancelled(client_); }
    // Ends the client's session, unless it has left already.
    void die() {
        pump();
        if (client_) SmsDie(client_);
    }

    // What the client said, in order.
    int interactRequests = 0;
    std::vector<bool> interactDone; // each InteractDone's cancel-shutdown
    std::vector<bool> saveDone;     // each SaveYourselfDone's success

private:
    static FakeSessionManager& self(SmPointer data) { return *static_cast<FakeSessionManager*>(data); }
    static void ignoreIOError(IceConn) {}
    // Reached through the local socket only.
    static Bool acceptLocal(char*) { return True; }

    static Status newClient(SmsConn connection, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks,
                            char** failure) {
        FakeSessionManager& manager = self(data);
        if (manager.client_) {
            *failure = strdup("one client at a time");
            return 0;
        }
        manager.client_ = connection;
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
                SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
                SmsGetPropertiesProcMask;
        callbacks->register_client = {registerClient, data};
        callbacks->interact_request = {interactRequest, data};
        callbacks->interact_done = {interactDoneProc, data};
        callbacks->save_yourself_request = {saveYourselfRequest, data};
        callbacks->save_yourself_phase2_request = {phase2Request, data};
        callbacks->save_yourself_done = {saveYourselfDone, data};
        callbacks->close_connection = {closeConnection, data};
        callbacks->set_properties = {setProperties, data};
        callbacks->delete_properties = {deleteProperties, data};
        callbacks->get_properties = {getProperties, data};
        return 1;
    }
    static Status registerClient(SmsConn connection, SmPointer data, char* previousId) {
        free(previousId);
        char* id = SmsGenerateClientID(connection);
        if (!id) return 0;
        SmsRegisterClientReply(connection, id);
        free(id);
        self(data).registered_ = true;
        // A new client's first save: local, no shutdown, no questions.
        SmsSaveYourself(connection, SmSaveLocal, False, SmInteractStyleNone, False);
        return 1;
    }
    // Granted at once: no other client waits for the user.
    static void interactRequest(SmsConn connection, SmPointer data, int) {
        ++self(data).interactRequests;
        SmsInteract(connection);
    }
    static void interactDoneProc(SmsConn, SmPointer data, Bool cancelShutdown) {
        self(data).interactDone.push_back(cancelShutdown);
    }
    static void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
    static void phase2Request(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }
    static void saveYourselfDone(SmsConn, SmPointer data, Bool success) { self(data).saveDone.push_back(success); }
    static void closeConnection(SmsConn, SmPointer data, int count, char** reasons) {
        SmFreeReasons(count, reasons);
        self(data).dropClient();
    }
    static void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
        for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
        free(properties);
    }
    static void deleteProperties(SmsConn, SmPointer, int count, char** names) {
        for (int i = 0; i < count; ++i) free(names[i]);
        free(names);
    }
    static void getProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

    void dropClient() {
        if (client_) SmsCleanUp(client_);
        client_ = nullptr;
        if (connection_) {
            IceSetShutdownNegotiation(connection_, False);
            IceCloseConnection(connection_);
        }
        connection_ = nullptr;
    }

    IceIOErrorHandler previousIOErrorHandler_ = nullptr;
    void (*previousPipeHandler_)(int) = nullptr;
    int listenerCount_ = 0;
    IceListenObj* listeners_ = nullptr;
    std::vector<IceListenObj> local_;
    std::string address_;
    IceConn connection_ = nullptr;
    SmsConn client_ = nullptr;
    bool registered_ = false;
};

} // namespace testsupport

// ICElib's spellings would clash with Qt's and GoogleTest's names.
#undef Bool
#undef Status
#undef True
#undef False
