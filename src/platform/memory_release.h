#pragma once
// How the program's memory goes back to the system.

namespace wertan {

// Blocks of 1 MB and more (a large document's text, the copies the index, the diagnostics and the
// change marks read in the background, a file read at opening) are given back to the system as soon
// as they are freed. Left to itself the C library raises that limit once such a block is freed and
// keeps later ones in its heaps after they are freed, so the process stays as large as its busiest
// moment. Called once at start-up, before any thread is made.
void releaseLargeBlocksWhenFreed();

} // namespace wertan
