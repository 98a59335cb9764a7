/*
 * Keeps one mutex-guarded list of observers and calls the matching ones in the order they were
 * added. post copies its targets under the lock and calls them without it, so an observer may add,
 * remove or post in turn without deadlock. ScopedObserver ties a registration to an object's
 * lifetime by holding the center and the token.
 */
#include "Platform/NotificationCenter.hpp"

#include <algorithm>
#include <utility>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

// Tokens count up from 1 and are not handed out again after a removal, so an old token can't hit a
// newer observer.
NotificationCenter::Token NotificationCenter::addObserver(const std::string& name, Observer observer) {
    std::lock_guard lock(mutex_);
    const Token token = nextToken_++;
    // The shared pointer lets a running post keep the function alive after its entry is erased,
    // even when an observer removes itself.
    entries_.push_back({token, name, std::make_shared<Observer>(std::move(observer))});
    return token;
}

// An unknown token changes nothing. This does not wait for a call already under way on another
// thread.
void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(const std::string& name, std::any object) {
    std::vector<std::pair<Token, std::shared_ptr<Observer>>> targets;
    {
        // Observers added after this copy are first called by the next post.
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_)
            if (e.name == name) targets.emplace_back(e.token, e.observer);
    }
    const Notification notification{name, std::move(object)};
    for (const auto& [token, observer] : targets) {
        // An observer removed by an earlier one in this post is skipped.
        bool stillRegistered = false;
        {
            std::lock_guard lock(mutex_);
            stillRegistered = std::any_of(entries_.begin(), entries_.end(),
                                          [token = token](const Entry& e) { return e.token == token; });
        }
        if (stillRegistered) (*observer)(notification);
    }
}

// Holds a plain pointer, so the center must outlive this object.
ScopedObserver::ScopedObserver(NotificationCenter& center, const std::string& name,
                               NotificationCenter::Observer observer)
    : center_(&center), token_(center.addObserver(name, std::move(observer))) {}

ScopedObserver::~ScopedObserver() {
    if (center_) center_->removeObserver(token_);
}

ScopedObserver::ScopedObserver(ScopedObserver&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), token_(other.token_) {}

ScopedObserver& ScopedObserver::operator=(ScopedObserver&& other) noexcept {
    // Without this check, self-assignment would drop the registration and keep its dead token.
    if (this != &other) {
        if (center_) center_->removeObserver(token_);
        center_ = std::exchange(other.center_, nullptr);
        token_ = other.token_;
    }
    return *this;
}

} // namespace platform
