#pragma once
// The process activity held while a recording runs. This desktop throttles
// no idle process, so it has no system effect; it stays a token so that every
// begin is ended exactly once and a leak shows. GUI thread only.

#include <cstdint>
#include <map>
#include <string>

class RecordingActivity {
public:
    using Token = std::uint64_t;

    Token begin(std::string reason);
    // Ends the activity of `token`; a token already ended changes nothing.
    void end(Token token);

    std::size_t openCount() const { return open_.size(); }
    std::uint64_t begunCount() const { return next_ - 1; }

private:
    std::map<Token, std::string> open_;
    Token next_ = 1;
};
