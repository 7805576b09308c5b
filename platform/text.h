// Small text helpers shared by the layer and the program: ASCII case folding and cuts
// to a byte capacity that never split a UTF-8 character.
#pragma once
#include <string>

namespace text {
bool EqualsNoCase(const std::string& a, const std::string& b);
std::string ToLowerAscii(std::string s);
// The longest prefix of s of at most maxBytes bytes that ends on a character boundary.
std::string CutToBytes(const std::string& s, size_t maxBytes);
// Copies s into a buffer of `capacity` bytes (terminator included), cut as above.
void CopyCut(char* dest, size_t capacity, const std::string& s);
} // namespace text
