// Keys and passwords a process reads stay out of its core dumps, and out of
// reach of another process of the same user that attaches to it to read its
// memory.
#pragma once

// Marks this process not dumpable; for the programs that hold keys, before
// they read any.
void KeepOutOfCoreDumps();
