// The receive thread of a connection: it takes the handheld's commands one
// after another, completes the connection, receives packages, and closes
// the connection when it ends.
#pragma once

namespace dockhand {

struct DockhandState;

// Starts the thread when none runs; answers whether it started one.
bool StartReceiveLoop(DockhandState& state);
// Asks a running loop to end after its current command.
void RequestStop(DockhandState& state);
// Asks the loop to end and waits until it has: its end has closed the
// connection ("Abrt" sent and the port closed) when this returns.
void StopReceiveLoop(DockhandState& state);
// Waits for a thread whose loop has ended or been asked to end.
void JoinEndedReceiveLoop(DockhandState& state);
// The thread's body.
int ReceiveLoop(DockhandState& state);

}  // namespace dockhand
