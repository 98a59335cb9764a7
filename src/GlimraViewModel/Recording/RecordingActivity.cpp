/*
 * Issues rising tokens and keeps each one's reason in a map until ended.
 */
#include "GlimraViewModel/Recording/RecordingActivity.hpp"

RecordingActivity::Token RecordingActivity::begin(std::string reason) {
    const Token token = next_++;
    open_.emplace(token, std::move(reason));
    return token;
}

void RecordingActivity::end(Token token) { open_.erase(token); }
