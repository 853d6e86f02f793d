// The connection to the handheld: opening the chosen port and waiting for the
// handheld, closing, and the user's toggle between the two.
#pragma once

namespace dockhand {

struct DockhandState;

inline constexpr int kLineBaud = 19200;

// Opens the chosen port when the connection is closed, starts the receive
// loop and waits for the handheld (state 1). A port that cannot be opened
// or set up ends the program after its message.
void OpenConnection(DockhandState& state);
// Sends "Abrt" when synchronised, closes the port and resets the menu
// (state 0).
void CloseConnection(DockhandState& state);
// Opens a closed connection, ends an open one (through the receive loop's
// end), and beeps during a transfer.
void ToggleConnection(DockhandState& state);
// The wait timer: asks whether to go on waiting for the handheld.
void WaitTimerExpired(DockhandState& state);
// As the port menu is built: with no port chosen, the first of COM1 to COM4
// that is present becomes the chosen port.
void ChooseFirstPort(DockhandState& state);

}  // namespace dockhand
