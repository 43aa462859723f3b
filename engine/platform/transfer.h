#pragma once
// Network transfers (web requests, mail) on libcurl's multi interface. One
// WebClient drives them all from the frame loop: each frame it lets every
// transfer move on without waiting, so the game never blocks on the network.
// A waiting routine awaits a transfer:
//
//   auto www = WebRequest::Get(url);
//   co_await *www;
//   if (!www->error().empty()) ...
//
// Dropping the last handle of a transfer that has not finished aborts it.

#include "engine/core/current_service.h"
#include "engine/run/engine.h"
#include "engine/run/routine.h"

#include <memory>
#include <string>
#include <vector>

namespace zs {

class WebClient;

// Hosts under the reserved ".invalid" domain (the shipped settings'
// placeholders) are refused before any name lookup, so that an unset
// address never sends anything off the machine.
bool IsPlaceholderHost(std::string_view host);

// Limits of one transfer. Times are seconds of real time.
struct TransferLimits {
  double connectSeconds = 10;
  double totalSeconds = 30;
  std::size_t maxBytes = 4u << 20;  // of a response body
};

class Transfer {
 public:
  virtual ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  bool done() const { return done_; }
  // Empty on success; else why the transfer failed (network, time-out, size
  // limit, HTTP status, server reply). Never holds a password.
  const std::string& error() const { return error_; }
  bool ok() const { return done_ && error_.empty(); }

  // ---- Awaiting: `co_await *transfer;` ends once it is done ----
  struct Awaiter {
    Transfer* transfer;
    bool await_ready() const { return transfer->done_; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
  };
  Awaiter operator co_await() { return {this}; }

 protected:
  Transfer() = default;
  // A new easy handle (a CURL*) with the limits and the options every
  // transfer shares; the caller adds its own, then Begin.
  void* NewEasy(const TransferLimits& limits);
  // Hands the prepared easy handle to the current client; without one the
  // transfer ends at once with an error.
  void Begin();
  void Fail(std::string error);
  // Takes the handle off the client and frees it (a transfer not done is aborted).
  void Release();
  // Called once when curl has finished with the handle (code: a CURLcode).
  virtual void Finished(int code);
  void* easy() const { return easy_; }

 private:
  friend class WebClient;
  void Complete(int code);

  void* easy_ = nullptr;
  WebClient* client_ = nullptr;
  std::string error_;
  std::string detail_;  // curl's error buffer
  bool done_ = false;
};

class WebClient : public EngineSystem {
 public:
  WebClient();
  ~WebClient() override;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;
  static WebClient* Current();  // null when none exists

  // Lets every transfer move on (never waits) and completes the finished ones.
  void Poll();
  void OnAfterUpdate() override { Poll(); }
  std::size_t activeCount() const { return active_.size(); }

 private:
  friend class Transfer;
  void Add(Transfer& t);
  void Remove(Transfer& t);

  void* multi_ = nullptr;
  std::vector<Transfer*> active_;
  CurrentService<WebClient> current_{this};
};

}  // namespace zs
