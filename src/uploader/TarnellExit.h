#pragma once

// Exit statuses of the upload program.
namespace TarnellExit {
inline constexpr int Sent = 0;              // every upload succeeded (or, by hand, nothing was sent)
inline constexpr int ConnectionFailed = 1;  // no connection, log-in refused or remote folder missing
inline constexpr int TransferFailed = 2;    // at least one file was not sent
inline constexpr int NothingSent = 3;       // no file to send, no archive name, or packing failed
inline constexpr int AlreadyRunning = 4;    // another copy works on the same program folder
} // namespace TarnellExit
