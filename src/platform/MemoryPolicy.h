#pragma once

// How the program takes memory from the system, set once at its start before any thread runs.
// Blocks of 256 KB and more (SQLite's sort buffers, long lists, pictures) are mapped on their
// own and go back to the system when freed. The allocator would otherwise raise that bound to
// the largest such block freed so far and place later ones inside its heap, where a settlement's
// sorts left about 15 MB that the program kept beside its next work.
void setMemoryPolicy();
