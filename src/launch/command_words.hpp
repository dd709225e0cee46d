// The word splitter behind getcommands: one routine serves the command
// line (split at blanks, stored in a table) and the launch (split at "^",
// streamed into the batch file without a word limit).
#pragma once

#include "shell/text_ref.hpp"

namespace kvx {

// Receives one word: text[begin .. begin + n), trimmed of blanks at both
// ends but not yet upper-cased.
using WordSink = void (*)(void* context, const TextRef& text, unsigned begin, unsigned n);

// Splits text[0..length) at each parse character and hands every word to
// sink in order. Two separators in a row give an empty word, a separator at
// the start an empty first word, one at the very end no extra word; an
// empty string gives no word. Returns the number of words.
unsigned split_words(const TextRef& text, unsigned length, char parse, WordSink sink,
                     void* context);

} // namespace kvx
