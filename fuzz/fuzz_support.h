// Shared set-up of the decoder fuzzers: quiet message boxes, a private config folder,
// and the bytes written to a temporary file that the codec opens by name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {
void Init();
// Writes the input to this process's scratch file and returns its path.
const std::string& WriteInput(const uint8_t* data, size_t size);
} // namespace fuzzsupport
