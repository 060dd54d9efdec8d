#pragma once

// Dial-up connections of the machine. Linux offers no dial-up service of this kind, so there is
// never a connection: IsOnline() is false and HangUpAll() hangs up nothing.
bool IsOnline();
void HangUpAll();
