// The working directory, and trimming the separators off a name.
#pragma once
#include <string>

void StripTrailing(std::string& text, char ch);
void StripTrailing(char* text, char ch);
bool CurrentDirectory(std::string& out);
// Changes to `path`; a folder that vanished keeps the current one.
void ChangeDirectory(const std::string& path);
