#pragma once
// Which recognised lines are a private key block's body, by their armour
// and by how much each reads like base64 key material. Pure; any thread.

#include <cstdint>
#include <vector>

#include <unicode/unistr.h>

#include "GlimraCore/Privacy/SensitiveLineLayout.hpp"

namespace glimra::privacy {

// Which lines are a private key's body. Every line between a BEGIN and an
// END line, however it reads (blank ones too: ink read as nothing); an END
// line read with more lost (dashes at one end and words) only after lines
// that read as no words. Without the armour, which recognition often drops
// (it is mostly dashes): a full line of key material, and the lines after
// the armour or after such a line that still read as key material, up to
// the short last one or the one padded with "=", and a long one right
// before them; and a line between two such lines, whatever recognition
// made of it.
std::vector<bool> keyBlockBodyLines(const std::vector<icu::UnicodeString>& texts);

// Which lines are a private key's body, judged column by column (read
// lines that share some width; panes side by side are apart) in the order
// they stand on the page: recognition may return a column of prompts after
// the rest, or one pane's lines before the next pane's. Ink read as nothing
// goes with every column it shares width with, and is body where all of
// them say so.
std::vector<bool> keyBodyOnThePage(const std::vector<icu::UnicodeString>& texts, const std::vector<PlacedLine>& placed);

// Where a body row's key material starts: after a line number a pager or
// `cat -n` printed before it ("10 SwA0…"), when the rest reads as key
// material on its own; at the row's first visible character otherwise.
int32_t keyRowStart(const icu::UnicodeString& text);

} // namespace glimra::privacy
