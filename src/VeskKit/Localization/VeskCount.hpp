#pragma once
// Counted nouns in user-visible English: "1 line", "4 lines". Turkish keeps
// the singular after a number, so its forms need no helper. Any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

std::string englishCount(std::size_t count, std::string_view singular, std::string_view plural);

} // namespace vesk
