/*
 * Runs one chat request on its own thread and hands the reply text to a consumer through a bounded
 * queue. The HTTP callbacks in Producer feed chunks to a line splitter, onLine parses the lines
 * and pushes their text into State, and next takes it out again. Both sides sleep on the same
 * condition variable: the producer while the queue is full, the consumer while it is empty. The
 * producer thread ends in State::finish, which lets next return nothing or rethrow once the queue
 * has drained.
 */
#include "VeskKit/AI/VeskAIChatStream.hpp"

#include <QCoreApplication>
#include <QThread>

#include "Platform/Text.hpp"
#include "VeskKit/AI/VeskAIChatWire.hpp"
#include "VeskKit/AI/VeskStreamLineSplitter.hpp"

using platform::JSON;

namespace {

// Equal to VeskAIClient::maxErrorBodyBytes: parseHTTPError would not look at more.
constexpr std::size_t kMaxErrorBodyBytes = 8192;
constexpr std::size_t kMaxLineBytes = 1024 * 1024;
constexpr std::string_view kDataPrefix = "data:";
constexpr std::string_view kDoneMarker = "[DONE]";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The JSON payload of a server-sent event line, or nothing for lines to skip.
std::optional<std::string> eventPayload(const std::string& line) {
    // Trimming makes "data: {...}" and "data:{...}" give the same payload.
    if (startsWith(line, kDataPrefix))
        return platform::text::trimmed(std::string_view(line).substr(kDataPrefix.size()));
    if (startsWith(line, "{")) return line;
    return std::nullopt;
}

} // namespace

// The mutex guards the queue, queuedBytes, finished and error. The cancelled flag is atomic
// because the transfer and the Producer callbacks also read it without the lock; it goes from
// false to true and is not reset.
struct VeskAIChatStream::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> pieces;
    std::size_t queuedBytes = 0;
    bool finished = false;
    std::exception_ptr error;
    std::atomic<bool> cancelled{false};

    // Waits while the queue is full; a piece larger than the whole queue
    // still goes in once the queue is empty.
    void push(std::string piece) {
        {
            std::unique_lock lock(mutex);
            // With 1,000,000 bytes queued, a piece of 100,000 waits, as the sum passes 1,048,576;
            // it goes in once the consumer has brought the queue down to 948,576 or less.
            changed.wait(lock, [&] {
                return cancelled.load() || queuedBytes == 0 ||
                       queuedBytes + piece.size() <= VeskAIChatStream::kMaxQueuedBytes;
            });
            if (cancelled.load()) return;
            queuedBytes += piece.size();
            pieces.push_back(std::move(piece));
        }
        changed.notify_all();
    }
    void finish(std::exception_ptr failure) {
        {
            std::lock_guard lock(mutex);
            // Set together with the error under one lock, so the consumer cannot see the end of
            // the reply without the failure that caused it.
            finished = true;
            error = std::move(failure);
        }
        changed.notify_all();
    }
};

namespace {

// Turns the transfer's callbacks into queued pieces. It keeps references to the state, client and
// config, so these must outlive it; the thread's lambda owns all three.
class Producer {
public:
    Producer(std::shared_ptr<VeskAIChatStream::State>& state, VeskAIClient& client, const VeskAIConfig& config)
        : state_(state), client_(client), config_(config), splitter_(kMaxLineBytes) {}

    void run(const std::string& systemPrompt, const std::string& userPrompt, const std::optional<std::string>& apiKey);

private:
    bool gateway() const { return config_.provider == VeskAIProvider::tavrelCredits; }
    bool onData(std::string_view chunk);
    void onLine(std::string_view raw);

    std::shared_ptr<VeskAIChatStream::State>& state_;
    VeskAIClient& client_;
    const VeskAIConfig& config_;
    VeskStreamLineSplitter splitter_;
    long status_ = 0;
    bool headSeen_ = false;
    // Set by the reply's own end marker; lines after it are ignored, and a transfer stopped
    // because of it counts as success.
    bool ended_ = false;
    bool readingError_ = false;
    std::string errorBody_;
    // An exception raised while handling a chunk is parked here, and run rethrows it after the
    // transfer has stopped.
    std::exception_ptr failure_;
    VeskAIBillingBalance balance_;
};

// Returning false stops the transfer. The flags tell run afterwards whether that was a cancel, a
// failure, a full error body or the normal end.
bool Producer::onData(std::string_view chunk) {
    if (state_->cancelled.load()) return false;
    if (readingError_) {
        // With 8000 bytes held, a chunk of 1000 adds 192 and stops the transfer. The size never
        // passes the limit, so the subtraction cannot wrap.
        errorBody_.append(chunk.substr(0, kMaxErrorBodyBytes - errorBody_.size()));
        return errorBody_.size() < kMaxErrorBodyBytes;
    }
    try {
        if (!splitter_.feed(chunk, [this](std::string_view line) { onLine(line); }))
            throw platform::HTTPError("A line of the streamed reply is too long");
    } catch (...) {
        failure_ = std::current_exception();
        return false;
    }
    return !ended_ && !state_->cancelled.load();
}

void Producer::onLine(std::string_view raw) {
    if (ended_ || state_->cancelled.load()) return;
    const std::string line = platform::text::trimmed(raw);
    if (line.empty()) return;
    if (config_.provider == VeskAIProvider::ollamaLocal) {
        const auto object = platform::json::tryParse(line);
        if (!object || !object->is_object()) return;
        // Pushed before "done" is looked at, so text in the closing object is still delivered.
        if (const auto piece = vesk::ai::detail::ollamaStreamDelta(*object); piece && !piece->empty())
            state_->push(*piece);
        const auto done = object->find("done");
        if (done != object->end() && done->is_boolean() && done->get<bool>()) ended_ = true;
        return;
    }
    const auto payload = eventPayload(line);
    if (!payload) return;
    if (*payload == kDoneMarker) {
        ended_ = true;
        return;
    }
    const auto object = platform::json::tryParse(*payload);
    if (!object || !object->is_object()) return;
    if (gateway()) {
        const VeskAIBillingBalance event = VeskAIClient::extractBillingBalance(nullptr, &*object);
        // Each part is replaced on its own: an event carrying one value leaves the other as the
        // headers or an earlier event set it.
        if (event.availableUSD) balance_.availableUSD = event.availableUSD;
        if (event.creditsAvailable) balance_.creditsAvailable = event.creditsAvailable;
    }
    // May block while the queue is full. That holds up the data callback, and with it the reading
    // of the reply.
    if (const auto piece = vesk::ai::detail::openAIStreamDelta(*object); piece && !piece->empty()) state_->push(*piece);
}

void Producer::run(const std::string& systemPrompt, const std::string& userPrompt,
                   const std::optional<std::string>& apiKey) {
    platform::HTTPRequest request = client_.buildRequest(systemPrompt, userPrompt, config_, apiKey, true);
    request.cancelled = &state_->cancelled;
    // A stream may run long, within a total; each line is bounded as well.
    request.maxResponseBytes = VeskAIChatStream::kMaxReplyBytes;
    request.onHead = [this](long status, const platform::HTTPHeaders& headers) {
        headSeen_ = true;
        status_ = status;
        // Decides how onData treats the body: as error text to collect, or as lines of a reply.
        readingError_ = status < 200 || status > 299;
        if (!readingError_ && gateway()) balance_ = VeskAIClient::extractBillingBalance(&headers, nullptr);
    };
    request.onData = [this](std::string_view chunk) { return onData(chunk); };

    platform::HTTPResponse response;
    try {
        response = client_.session().send(request);
    } catch (const platform::HTTPCancelled&) {
        // The order matters: a user's cancel wins over the rest, then a parked exception, then the
        // HTTP error whose body filled its limit. If only ended_ is set, the stop was our own and
        // the code goes on as after a full reply.
        if (state_->cancelled.load()) throw;
        if (failure_) std::rethrow_exception(failure_);
        if (readingError_) throw VeskAIClient::parseHTTPError(static_cast<int>(status_), errorBody_);
        if (!ended_) throw;
    }
    // When the head callback did not run, status and headers come from the response. After a stop
    // of our own the response is still default-made, and headSeen_ keeps it from being read.
    if (!headSeen_) {
        status_ = response.status;
        if (status_ <= 0) throw VeskAIClientError::emptyResponse();
        if (status_ < 200 || status_ > 299) throw VeskAIClient::parseHTTPError(static_cast<int>(status_), {});
        if (gateway()) balance_ = VeskAIClient::extractBillingBalance(&response.headers, nullptr);
    } else if (readingError_) {
        throw VeskAIClient::parseHTTPError(static_cast<int>(status_), errorBody_);
    }
    if (!ended_) splitter_.finish([this](std::string_view line) { onLine(line); });
    if (state_->cancelled.load()) throw platform::HTTPCancelled();
    if (gateway() && balance_.any()) client_.notifyBillingUpdate(balance_);
}

} // namespace

VeskAIChatStream::VeskAIChatStream(VeskAIClient client, std::string systemPrompt, std::string userPrompt,
                                   VeskAIConfig config, std::optional<std::string> apiKey)
    : state_(std::make_shared<State>()) {
    // The lambda owns its copies of all inputs and a share of the state, so the thread can go on
    // after the stream object is gone.
    producer_ = std::thread([state = state_, client = std::move(client), systemPrompt = std::move(systemPrompt),
                             userPrompt = std::move(userPrompt), config = std::move(config),
                             apiKey = std::move(apiKey)]() mutable {
        try {
            Producer producer(state, client, config);
            producer.run(systemPrompt, userPrompt, apiKey);
            state->finish(nullptr);
        } catch (...) {
            // After a cancel, whatever the transfer threw is dropped and the stream just ends.
            state->finish(state->cancelled.load() ? nullptr : std::current_exception());
        }
    });
}

VeskAIChatStream::~VeskAIChatStream() {
    cancel();
    // The balance echo may be waiting for the GUI thread: never block it.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        producer_.detach();
    else
        producer_.join();
}

void VeskAIChatStream::cancel() {
    {
        // Under the lock, so a producer between its check and its wait sees it.
        std::lock_guard lock(state_->mutex);
        state_->cancelled.store(true);
    }
    state_->changed.notify_all();
}

std::optional<std::string> VeskAIChatStream::next() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return !state_->pieces.empty() || state_->finished || state_->cancelled.load(); });
    // Checked before the queue: pieces still waiting at a cancel are not delivered.
    if (state_->cancelled.load()) return std::nullopt;
    if (!state_->pieces.empty()) {
        std::string piece = std::move(state_->pieces.front());
        state_->pieces.pop_front();
        // Gives back exactly what push added; the notify below then wakes a producer waiting for
        // room.
        state_->queuedBytes -= piece.size();
        lock.unlock();
        state_->changed.notify_all();
        return piece;
    }
    // Reached only with an empty queue. The error stays stored, so another call throws it again.
    if (state_->error) std::rethrow_exception(state_->error);
    return std::nullopt;
}

std::unique_ptr<VeskAIChatStream> VeskAIClient::completeStreaming(std::string systemPrompt, std::string userPrompt,
                                                                  VeskAIConfig config,
                                                                  std::optional<std::string> apiKey) const {
    // Plain new, because the constructor is private and open to this class only as a friend;
    // make_unique could not call it.
    return std::unique_ptr<VeskAIChatStream>(new VeskAIChatStream(*this, std::move(systemPrompt), std::move(userPrompt),
                                                                  std::move(config), std::move(apiKey)));
}
