// What the check finds in a defaults file's five settings, held against each setting's rule as
// the edit screen's legend gives it (state/defaults_settings.hpp).
#pragma once

#include "check/findings.hpp"
#include "files/list_reading.hpp"

#include <cstddef>

// Whether slot n holds the single space the editor writes as the fifth line of a defaults list
// of four: what the editor reads back as that same fifth line.
bool editor_blank(const ListReading& r, std::size_t n);

// The findings of a defaults list whose first n slots the editor loads: their count, and each
// setting against its rule.
void find_in_defaults(const ListReading& r, std::size_t n, bool utf8, Findings& f);
