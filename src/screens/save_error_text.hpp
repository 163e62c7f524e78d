// The reason a failed save shows, in the program's own words.
#pragma once

// The words for an error code of the file routines (an errno value or a FILE_ code).
const char* save_error_text(int error);
