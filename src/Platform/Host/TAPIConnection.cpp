/*
 * Runs a modem connection over a serial port with four worker threads that share one State. The
 * read thread moves bytes from the port into a ring; the receive thread fills a posted buffer from
 * it, and the reply thread picks modem reply lines out of it. The write thread sends queued blocks
 * in order. One mutex and one condition variable tie them to the caller's methods, and callbacks
 * are run without the lock. StartComm must come before reading or writing, and StopComm ends the
 * threads and closes the port.
 */
#include "Platform/Host/TAPIConnection.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Host/HayesResultLine.h"
#include "Platform/Host/HostReceiveRing.h"
#include "Platform/Host/HostSerialPort.h"

namespace Host {

namespace {

using Clock = std::chrono::steady_clock;

// Each pair is a line rate and its result code. The codes do not rise with the rate, 16800 having
// 24 but 19200 having 14, so they have to be looked up.
constexpr HayesRateCode kSpeeds[] = {{0, 1},      {300, 1},    {1200, 5},   {2400, 10},  {9600, 12},
                                     {14400, 16}, {16800, 24}, {19200, 14}, {21600, 25}, {24000, 26},
                                     {26400, 27}, {28800, 18}, {31200, 19}, {33600, 20}};

uint32_t TickCount() {
  // Cut to 32 bits, so it wraps after about 49.7 days. It only stamps trace lines.
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

}  // namespace

// What the threads share. A thread holds it as long as it runs, so one that
// was abandoned at a stop never touches freed state.
struct TAPIConnection::State {
  SerialPort port;
  ReceiveRing ring;
  // Guards the flags, requests, write queue and handlers below. The port's calls are made outside
  // it, so that a slow transfer does not hold up the others.
  mutable std::mutex lock;
  // Shared by all waits, of workers and callers alike. Hence each wait tests its own condition,
  // and changes are announced with notify_all, as waking a single thread could pick the wrong one.
  std::condition_variable changed;
  bool stop = false;
  Trace trace;

  // At most one receive is outstanding. The buffer is the caller's and must stay alive until the
  // receive completes or is cancelled; receiveTaken counts the bytes already in it.
  bool receivePending = false;
  uint8_t* receiveBuffer = nullptr;
  size_t receiveCount = 0;
  size_t receiveTaken = 0;
  Done receiveDone;

  bool replyRequested = false;
  bool cancelReply = false;
  std::function<void(const std::string&)> replyHandler;
  std::string replyLine;

  std::deque<std::vector<uint8_t>> writes;
  // The two counters give each block a number, so a synchronised writer can tell when its own
  // block has been dealt with.
  uint64_t writesQueued = 0;
  uint64_t writesDone = 0;
  Done writeDone;

  struct Worker {
    const char* name;
    std::thread thread;
    // Set by the thread as its last act, because std::thread has no join with a time limit;
    // StopComm waits for this instead.
    bool finished = false;
  };
  // The order is fixed: StartComm starts the threads by these indices and each thread passes its
  // own to Finished.
  Worker workers[4] = {{"Read", {}, false}, {"Write", {}, false}, {"Receiver", {}, false}, {"Reply", {}, false}};

  // Runs the trace on the calling thread, which may be a worker, and ReadBytes calls it with the
  // lock held. A trace must therefore not call methods that take the lock. A tick of 123456 is
  // written as {0001e240}.
  void Log(const std::string& text) const {
    if (!trace) return;
    char tick[16];
    std::snprintf(tick, sizeof tick, "{%08x}\t", unsigned(TickCount()));
    trace(tick + text + (text.ends_with('\n') ? "" : "\r\n"));
  }
  void Finished(size_t worker) {
    std::lock_guard<std::mutex> hold(lock);
    workers[worker].finished = true;
    changed.notify_all();
  }

  // The only thread that puts bytes into the ring.
  void ReadThread() {
    std::vector<uint8_t> piece(kReadPiece);
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(lock);
        if (stop) break;
        // A full ring is never overwritten: the bytes wait in the host's
        // queue until a reader takes some.
        if (ring.Free() == 0) {
          changed.wait_for(hold, std::chrono::milliseconds(kReadInterval));
          continue;
        }
      }
      // The lock is free by now, but other threads only take bytes out or empty the ring, so the
      // room found here can only grow before Put.
      const size_t room = std::min(kReadPiece, ring.Free());
      const SerialTransfer got = port.Read(piece.data(), room, kReadInterval);
      if (got.count > 0) {
        ring.Put(piece.data(), got.count);
        // The lock is taken after Put so that a waiter cannot test the ring, miss these bytes and
        // fall asleep after the notification. It either sees them or is woken.
        std::lock_guard<std::mutex> hold(lock);
        changed.notify_all();
      }
      // Bytes that came along with an error are already in the ring. A read with neither bytes nor
      // error just goes round again, which is where stop is noticed.
      if (got.error != 0) {
        Log("[ReadThread]\tRead failed: " + std::string(std::strerror(got.error)) + "\n");
        break;
      }
    }
    Log("[ReadThread]\tRead thread shutting down\n");
    (void)port.Flush();
    Finished(0);
  }

  // Sends one block at a time, in the order queued.
  void WriteThread() {
    for (;;) {
      std::vector<uint8_t> block;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return stop || !writes.empty(); });
        if (stop) break;
        // The block is moved out so that the port can be written without the lock, while callers
        // go on queueing.
        block = std::move(writes.front());
        writes.pop_front();
      }
      size_t written = 0;
      // The port may accept only part of a block, so the rest is offered again until all is sent
      // or a write fails.
      while (written < block.size()) {
        const SerialTransfer sent = port.Write(block.data() + written, block.size() - written);
        written += sent.count;
        if (sent.error != 0 || !sent.finished) break;
      }
      Done done;
      {
        std::lock_guard<std::mutex> hold(lock);
        // Counted even when the block failed, so that a synchronised writer waiting for it is
        // released.
        ++writesDone;
        // Copied under the lock, since SetWriteDone may replace it, and called after release so
        // that it may take the lock itself.
        done = writeDone;
        changed.notify_all();
      }
      if (done) done();
      if (written < block.size()) {
        Log("[WriteThread]\tWrite failed\n");
        break;
      }
    }
    Log("[WriteThread]\tWrite thread shutting down\n");
    Finished(1);
  }

  void ReceiveThread() {
    for (;;) {
      Done done;
      {
        std::unique_lock<std::mutex> hold(lock);
        // A request larger than the ring is filled as the ring fills, so
        // that the read thread, which waits while the ring is full, goes on.
        changed.wait(hold, [&] {
          return stop || (receivePending && (ring.Count() >= receiveCount - receiveTaken || ring.Free() == 0));
        });
        if (stop) break;
        // With a ring of 4096 bytes, say, a request for 5000 takes 4096 when the ring is full and
        // then waits for the remaining 904.
        receiveTaken += ring.Take(receiveBuffer + receiveTaken, receiveCount - receiveTaken);
        changed.notify_all();
        if (receiveTaken < receiveCount) continue;
        // The request is closed before the callback runs, so the callback may post the next
        // receive.
        done = std::move(receiveDone);
        receivePending = false;
        receiveBuffer = nullptr;
        changed.notify_all();
      }
      if (done) done();
    }
    Log("[ReceiveThread]\tReceive thread shutting down\n");
    Finished(2);
  }

  // Takes bytes from the ring only while a reply is requested; at other times they stay there for
  // receives.
  void ReplyThread() {
    Log("[ReplyThread]\tReply thread starting\n");
    for (;;) {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return stop || replyRequested; });
      if (stop) break;
      std::string line;
      bool started = false;
      bool ended = false;
      while (!ended) {
        // The wait gives up the lock, so the read thread can deliver and a cancel can get in
        // between bytes.
        changed.wait(hold, [&] { return stop || cancelReply || ring.Count() > 0; });
        if (stop || cancelReply) break;
        uint8_t byte = 0;
        ring.Take(&byte, 1);
        changed.notify_all();
        if (byte == '\n') {
          // The first line feed opens the reply and the second closes it. What precedes the first,
          // such as an echoed command, is dropped: from "ATZ\r\r\nOK\r\n" the line is "OK".
          ended = started;
          started = true;
        } else if (started && byte != '\r') {
          // A line that has reached kReplyLength ends at the next character, which is consumed but
          // not kept. Letters are turned to upper case for the interpretation.
          if (line.size() == kReplyLength) ended = true;
          else line += char(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
        }
      }
      if (stop) break;
      replyRequested = false;
      // A cancelled request leaves replyLine as it was and calls no handler; the thread then waits
      // for the next request.
      if (cancelReply) {
        cancelReply = false;
        continue;
      }
      replyLine = line;
      auto handler = std::move(replyHandler);
      replyHandler = nullptr;
      // The handler may take the lock, as the one from WaitForResult does, and std::mutex cannot
      // be locked twice by one thread.
      hold.unlock();
      if (handler) handler(line);
    }
    Log("[ReplyThread]\tReply thread shutting down\n");
    Finished(3);
  }
};

// A rate the table lacks is no result the connection knows: -1.
int16_t TAPIConnection::InterpretResponse(const std::string& line) { return HayesResultCode(line, kSpeeds, -1); }

TAPIConnection::TAPIConnection() : state_(std::make_shared<State>()), layer_(MissingTelephony()) {}

TAPIConnection::~TAPIConnection() {
  ShutdownTelephony();
  // The workers must be joined or detached before the state goes, since destroying a joinable
  // std::thread terminates the program.
  StopComm();
}

void TAPIConnection::Log(const std::string& text) const { state_->Log(text); }

void TAPIConnection::SetTrace(Trace trace) {
  trace_ = trace;
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->trace = std::move(trace);
}

void TAPIConnection::SetWriteDone(Done done) {
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->writeDone = std::move(done);
}

void TAPIConnection::SetSynchronisedWrites(bool on) { synchronisedWrites_ = on; }

bool TAPIConnection::Started() const { return state_->port.IsOpen(); }

bool TAPIConnection::StartComm(const std::string& port) {
  State& s = *state_;
  if (s.port.IsOpen()) {
    Log("[TAPIConnection]\tAlready have a comm file open\n");
    return false;
  }
  if (auto opened = s.port.Open(port); !opened) {
    const SystemError& error = opened.error();
    // The isatty step failing means that the file did open but is not a terminal device, which
    // gets a message of its own.
    Log(std::strcmp(error.operation, "isatty") == 0
            ? std::string("[TAPIConnection]\tFile handle is not a comm handle.\n")
            : "[TAPIConnection]\tUnable to open " + port + ": " + std::strerror(error.number) + "\n");
    return false;
  }
  s.port.SetTimeouts({kReadInterval, 0, 0, 0, 0});
  // The flag and the ring are reset before any thread exists, so no lock is needed and no worker
  // sees a leftover stop.
  s.stop = false;
  s.ring.Reset();
  // Each thread's closure holds its own reference to the state, which keeps it alive even if the
  // connection lets go of it.
  const std::shared_ptr<State> shared = state_;
  s.workers[0].thread = std::thread([shared] { shared->ReadThread(); });
  s.workers[1].thread = std::thread([shared] { shared->WriteThread(); });
  s.workers[2].thread = std::thread([shared] { shared->ReceiveThread(); });
  s.workers[3].thread = std::thread([shared] { shared->ReplyThread(); });
  return true;
}

// Waits up to kThreadStopWait for each worker in turn, so at worst four times that. Called from a
// callback on a worker, it would wait out that worker's limit, since the thread cannot finish
// meanwhile.
void TAPIConnection::StopComm() {
  State& s = *state_;
  if (!s.port.IsOpen()) return;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.stop = true;
    s.changed.notify_all();
  }
  // The notification reaches only threads waiting on the condition variable; one that is inside a
  // port call needs the port itself interrupted.
  s.port.Interrupt();
  bool abandoned = false;
  for (State::Worker& worker : s.workers) {
    Log(std::string("[TAPIConnection]\tClosing ") + worker.name + " Thread\n");
    std::unique_lock<std::mutex> hold(s.lock);
    const bool ended = s.changed.wait_for(hold, std::chrono::milliseconds(kThreadStopWait), [&] { return worker.finished; });
    hold.unlock();
    if (ended) {
      worker.thread.join();
      continue;
    }
    Log(std::string("[TAPIConnection]\t") + worker.name + " thread not exiting.  Terminating it.\n");
    worker.thread.detach();
    abandoned = true;
  }
  if (abandoned) {
    // The abandoned thread keeps the old state (and its port) alive; the
    // connection goes on with a fresh one.
    Trace trace = s.trace;
    Done done = s.writeDone;
    // Dropping the old state here may free it if the abandoned thread has ended by now, so the
    // trace and callback were copied out first and s is not used again.
    state_ = std::make_shared<State>();
    state_->trace = std::move(trace);
    state_->writeDone = std::move(done);
    return;
  }
  // All workers are joined at this point, so the fields can be reset without the lock. The
  // finished flags must go back to false, or the next StopComm would not wait properly.
  s.port.Close();
  s.stop = false;
  s.receivePending = false;
  s.receiveBuffer = nullptr;
  s.replyRequested = false;
  s.writes.clear();
  for (State::Worker& worker : s.workers) worker.finished = false;
}

// Answers the number of bytes queued, not sent, or -1 when the port is closed.
int32_t TAPIConnection::WriteBytes(const void* data, size_t count) {
  State& s = *state_;
  if (!s.port.IsOpen()) {
    Log("[TAPIConnection]\tWrite thread not created\n");
    return -1;
  }
  std::unique_lock<std::mutex> hold(s.lock);
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The bytes are copied, so the caller may reuse its buffer at once.
  s.writes.emplace_back(bytes, bytes + count);
  const uint64_t mine = ++s.writesQueued;
  s.changed.notify_all();
  // The third block queued has number 3 and waits until three are done. A stop ends the wait as
  // well, and the answer is then still the count.
  if (synchronisedWrites_) s.changed.wait(hold, [&] { return s.stop || s.writesDone >= mine; });
  return int32_t(count);
}

// Sends the characters without the terminating zero.
bool TAPIConnection::WriteString(const char* text) { return WriteBytes(text, std::strlen(text)) >= 0; }

size_t TAPIConnection::BytesAvailable() const { return state_->ring.Count(); }

// Answers false if a receive is already outstanding. When the ring holds enough, the bytes are
// taken at once and done runs on the calling thread before this returns; otherwise it runs later
// on the receive thread.
bool TAPIConnection::PostReceive(void* destination, size_t count, Done done) {
  State& s = *state_;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.receivePending) return false;
    if (s.ring.Count() < count) {
      s.receivePending = true;
      s.receiveBuffer = static_cast<uint8_t*>(destination);
      s.receiveCount = count;
      s.receiveTaken = 0;
      s.receiveDone = std::move(done);
      s.changed.notify_all();
      return true;
    }
    s.ring.Take(static_cast<uint8_t*>(destination), count);
    s.changed.notify_all();
  }
  if (done) done();
  return true;
}

// Drops the request without calling its callback. Bytes already moved into the caller's buffer are
// not put back into the ring.
void TAPIConnection::CancelRead() {
  State& s = *state_;
  std::lock_guard<std::mutex> hold(s.lock);
  s.receivePending = false;
  s.receiveBuffer = nullptr;
  s.receiveDone = nullptr;
  s.changed.notify_all();
}

// Blocks without a time limit until all the bytes are there or the connection stops. Answers -1
// for a closed port, a stop or another receive outstanding.
int32_t TAPIConnection::ReadBytes(void* destination, size_t count) {
  State& s = *state_;
  if (!s.port.IsOpen()) return -1;
  // Shared with the callback, because this call can return at a stop while the receive thread
  // still holds the callback.
  auto complete = std::make_shared<bool>(false);
  if (!PostReceive(destination, count, [&s, complete] { *complete = true; s.changed.notify_all(); })) return -1;
  std::unique_lock<std::mutex> hold(s.lock);
  s.changed.wait(hold, [&] { return s.stop || *complete; });
  if (!*complete) {
    Log("Error waiting for Read() completion\n");
    return -1;
  }
  return int32_t(count);
}

bool TAPIConnection::ReadReply(std::function<void(const std::string&)> handler) {
  State& s = *state_;
  std::lock_guard<std::mutex> hold(s.lock);
  // Replaces the handler of a request still waiting, so only the latest caller gets the reply.
  s.replyHandler = std::move(handler);
  s.replyRequested = true;
  // Takes back a cancel that the reply thread has not noticed yet; otherwise it would drop this
  // new request.
  s.cancelReply = false;
  s.changed.notify_all();
  return true;
}

void TAPIConnection::CancelReadReply() {
  State& s = *state_;
  Log("[TAPIConnection]\tCancelling read reply\n");
  std::lock_guard<std::mutex> hold(s.lock);
  s.replyHandler = nullptr;
  // Withdraws an outstanding receive too, not just the reply.
  s.receivePending = false;
  if (s.replyRequested) s.cancelReply = true;
  s.changed.notify_all();
}

int16_t TAPIConnection::WaitForResult(uint32_t timeoutMs) {
  State& s = *state_;
  // The handler may still be running on the reply thread after a timeout here, so the line and the
  // flag are shared, not locals of this call.
  auto line = std::make_shared<std::string>();
  auto arrived = std::make_shared<bool>(false);
  ReadReply([&s, line, arrived](const std::string& reply) {
    std::lock_guard<std::mutex> hold(s.lock);
    *line = reply;
    *arrived = true;
    s.changed.notify_all();
  });
  bool came = false;
  {
    std::unique_lock<std::mutex> hold(s.lock);
    // The wait also ends at a stop, so the flag is tested once more to tell a reply from a
    // shutdown.
    came = s.changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return s.stop || *arrived; }) && *arrived;
  }
  if (!came) {
    // Without this the request would stay open and consume bytes meant for later reads.
    CancelReadReply();
    return -1;
  }
  Log("Interpreting response " + *line + "\n");
  // An unknown rate also gives -1, so the caller cannot tell it from a timeout.
  return InterpretResponse(*line);
}

int16_t TAPIConnection::RegisterWaiterForResult(ResultHandler handler, bool synchronous, uint32_t timeoutMs) {
  State& s = *state_;
  bool pending = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    // A posted receive and a reply would take bytes from the same ring and each get only part, so
    // the two are not allowed together.
    pending = s.receivePending;
  }
  if (pending) {
    Log("[TAPIConnection]\tRegisterWaiterForResult: Cannot wait for result with read posted\n");
    return -1;
  }
  if (!Started()) {
    Log("[TAPIConnection]\tRegisterWaiterForResult: Can't wait with comms not started\n");
    return -1;
  }
  if (synchronous) return WaitForResult(timeoutMs);
  // The handler runs later on the reply thread and uses this connection, so the connection must
  // still exist then. The time limit is not applied here, and the 0 returned means registered, not
  // a result.
  ReadReply([this, handler](const std::string& line) {
    Log("Interpreting response " + line + "\n");
    if (handler) handler(InterpretResponse(line));
  });
  return 0;
}

// Sends the command until the result is 0, at most kRepeatTries times, with up to kRepeatWait for
// each reply.
bool TAPIConnection::RepeatUntilOK(const char* command) {
  bool ok = false;
  for (uint32_t attempt = 0; attempt < kRepeatTries && !ok; ++attempt) {
    if (attempt > 0) {
      char note[160];
      std::snprintf(note, sizeof note, "RepeatUntilOK: retry number %u writing %s\n", unsigned(attempt), command);
      Log(note);
    }
    WriteString(command);
    ok = WaitForResult(kRepeatWait) == 0;
  }
  // Late replies to earlier tries may still be in the ring; they are thrown away so that they are
  // not taken for the answer to the next command.
  state_->ring.Reset();
  if (!ok) {
    char note[160];
    std::snprintf(note, sizeof note, "RepeatUntilOK: Couldn't make the hayes modem swallow %s\n", command);
    Log(note);
  }
  return ok;
}

std::string TAPIConnection::LastReplyLine() const {
  // The reply thread writes the line under the same lock, so the copy is made while holding it.
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->replyLine;
}

}  // namespace Host
