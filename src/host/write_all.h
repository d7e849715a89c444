#pragma once
// Writing bytes to a descriptor whole.
//
// Invariants:
// - writeAll returns only when every byte is written or a write failed: a signal's EINTR is
//   retried, a full non-blocking descriptor is waited for in poll(2).
// - It calls only write(2) and poll(2), so a signal handler may use it.
#include <string_view>

namespace host {

// 0, or the errno of the failed write (EIO when write(2) wrote nothing without one).
int writeAll(int fd, std::string_view bytes);

}  // namespace host
