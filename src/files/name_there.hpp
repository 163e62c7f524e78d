// Whether a path names an entry as it is, without following it: a link that leads nowhere is
// there. Each kind of system answers it its own way.
#pragma once

bool name_there(const char* path);
