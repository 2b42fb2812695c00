#pragma once

// How the allocator takes memory from the system and gives it back, set once at the start
// of the process, before anything is allocated on other threads.
namespace HeapTuning {

// Screen-sized pictures (a page painted whole, a window's picture while it fades, the
// wallpaper drawn for the screen) come and go all the time. Left to itself the allocator
// raises the size it maps from the system to the largest block freed so far, so that after
// the first of them every such picture is carved from the heap, whose pages it keeps: the
// process would keep the peak of all of them. Blocks of a megabyte and more are therefore
// always mapped apart and go back to the system when freed.
//
// Fixing that size also fixes how much free memory the top of the heap keeps before it goes
// back to the system, at 128 KB: the pictures of an opening overview or of a page would then
// give their memory back and take it fresh again, a page fault for each page, every time.
// The top keeps a few megabytes instead; malloc_trim() still gives all of it back where the
// program lets go of much (pages let go, the launcher hidden).
void apply();

} // namespace HeapTuning
