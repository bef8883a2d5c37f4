#pragma once

namespace tuvo {

// Call after the last window is gone and before the QApplication is destroyed.
//
// Qt 6.4's Wayland client can deadlock as it closes its connection: the event loop's last pass
// asks its reader thread to poll, and a reader told to stop before it was scheduled leaves its
// read pending, on which the second reader then waits for ever. A reader that has reached its
// poll stops cleanly, so this gives it the moment it needs. Elsewhere it does nothing.
void LetDisplayReadersSettle();

} // namespace tuvo
