// The instruction count of a callgrind run, from the file it wrote.
#pragma once

#include <string>

// The total Ir of out_file; throws when it has none.
long long callgrind_total(const std::string& out_file);
