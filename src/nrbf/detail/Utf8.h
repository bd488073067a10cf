#pragma once
// The UTF-8 checks the reader, the writer and the JSON dump use, from the text library.

#include "text/Utf8.h"

namespace nrbf::detail {

using text::AppendUtf8;
using text::FirstInvalidUtf8;
using text::Utf8Sequence;

}  // namespace nrbf::detail
