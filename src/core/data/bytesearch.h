#pragma once

#include <cstddef>

namespace tavelo {

// The first place `needle` occurs in the `size` bytes at `text`, or nullptr. What memmem does,
// without its set-up cost on every call: a search box's needle is found tens of thousands of
// times in one block of texts, once per matching text.
const char *findBytes(const char *text, size_t size, const char *needle, size_t length);

} // namespace tavelo
