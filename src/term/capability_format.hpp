// What a parameterized terminfo string does with its parameters, read from the string itself
// before tiparm is let near it: tiparm cannot know what kind of value it was given, and a string
// operation on a number reads memory at that number. No curses here.
#pragma once

// Whether the string uses its parameters as numbers only: no %s (print as a string) and no %l
// (a string's length), which would read a number given to it as an address.
bool takes_numbers_only(const char* format);
