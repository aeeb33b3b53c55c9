#pragma once

// Opens the named file in the current directory for reading.  The exact name
// is tried first; when no such file exists, the directory entry whose name
// equals it ignoring ASCII case is taken (of several, the first in byte
// order), because the service's files were written on systems that did not
// keep the case of names.  A directory is refused with EISDIR.
// Returns the descriptor, or -1 with errno set.
int open_by_name(const char* name);
