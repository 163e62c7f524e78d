// Where the list commands write: lists to one stream, errors to the other, every name and text
// escaped in the locale's characters.
#pragma once

#include <cstdio>

struct ScriptOutput {
    std::FILE* out;
    std::FILE* err;
    bool utf8; // the locale's characters are UTF-8
};

// "FILE: error: ", the start of every error about a file.
void begin_error(const ScriptOutput& o, const char* file);

// "TEXT \"...\"", a given text as errors quote it.
void put_text(const ScriptOutput& o, const char* text);
