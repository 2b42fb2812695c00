#pragma once

class QBackingStore;
class QSize;

// The backing store of a top-level window, made before the window's first paint.
namespace WindowBackingStore {

// Makes `store` `size` large now and has the kernel supply its memory on a worker. Left to
// the first paint, the store is made there and then cleared whole on the GUI thread, one
// fault for each page of memory never written before: some 3,600 for a window of 2560×1440,
// tens of milliseconds before the window shows anything. Nothing happens where the
// platform's store is not one picture in memory from the moment it is sized (on Wayland its
// buffers come with the first paint).
void prepare(QBackingStore &store, QSize size);

} // namespace WindowBackingStore
