#pragma once
// Whether a rule could still fire on a line as recognition read it: the
// test that decides which rows are worth a closer (and costlier) reading.
// It errs towards yes: the detectors' shapes are matched without the
// checks that accept a match, in every view the detectors read, so a row
// it turns down is one no reading close to this one would find anything
// on. Pure functions; any thread.

#include <vector>

#include <unicode/unistr.h>

#include "VeskKit/Vision/VeskOCRResult.hpp"

namespace glimra::privacy {

// A name a secret is kept under (in any syntax, with its value or without),
// a value or a word of a secret's shape, the shape of an address, phone,
// card, IBAN, identity number or IP address, or a key block's armour.
bool ruleCouldFireOn(const icu::UnicodeString& line);

// Whether the row after `line` may hold its value: a secret's name whose
// value is not on this row, a list entry's or a block's name, or a command
// that prints a value on the rows after it.
bool valueMayFollowOnNextRow(const icu::UnicodeString& line);

// Per line of `reading`: whether a rule could fire on it, on the line
// before it with its value left to this one, or on a key block it is in.
std::vector<bool> linesARuleCouldFireOn(const VeskOCRResult& reading);

} // namespace glimra::privacy
