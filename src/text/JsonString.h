#pragma once
// text::JsonString: a text as a JSON string literal, quotes included. The one escaper of
// the program: transcripts, dumps and tool output all write their strings through it.
//
// Escaped: the quote, the backslash, newline, carriage return, tab, backspace and form
// feed by their short forms, every other control character below U+0020 as \u00xx (the
// forms JavaScript's JSON.stringify writes, so our transcripts match the reference ones). Well-formed UTF-8 is
// copied as it is; a byte that does not start a well-formed sequence becomes \ufffd, so
// the result is always valid JSON whatever the input.

#include <string>
#include <string_view>

namespace text {

std::string JsonString(std::string_view text);
// Appends JsonString(text) to `out`.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace text
