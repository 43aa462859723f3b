/*
 * Runs libcurl transfers without blocking. A transfer gets its easy handle from NewEasy and joins
 * the current WebClient in Begin; Poll then advances the active transfers and completes those curl
 * reports as finished. Success and failure both release the handle before done_ is set, which is
 * what an awaiting routine checks. The client holds plain pointers, so a transfer takes itself off
 * the list when it is destroyed.
 */
#include "engine/platform/transfer.h"

#include "engine/core/log.h"

#include <curl/curl.h>

#include <algorithm>

namespace zs {
namespace {


CURL* Easy(void* p) { return static_cast<CURL*>(p); }
CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

// libcurl, and OpenSSL under it, start with the first transfer rather than
// with the program: most runs make none, and starting them reads files.
bool CurlStarted() {
  // Initialisation is tried once; a failure is remembered and logged once.
  static const bool started = [] {
    bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ok) Log::Error("web client: libcurl could not be initialised");
    return ok;
  }();
  return started;
}

}  // namespace

// ---- Transfer ----

Transfer::~Transfer() { Release(); }

// The condition keeps a raw pointer, so the transfer must outlive the wait.
void Transfer::Awaiter::await_suspend(Routine::Handle h) const {
  SuspendRoutineOnCondition(h, [](void* self) { return static_cast<Transfer*>(self)->done(); }, transfer);
}

void* Transfer::NewEasy(const TransferLimits& limits) {
  easy_ = CurlStarted() ? curl_easy_init() : nullptr;
  CURL* e = Easy(easy_);
  if (!e) return nullptr;
  detail_.assign(CURL_ERROR_SIZE, '\0');
  // curl writes into this buffer while the handle lives, so detail_ must not be resized until
  // Release.
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, detail_.data());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // curl takes whole milliseconds: 0.5 seconds becomes 500. maxBytes is not applied here.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectSeconds * 1000));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalSeconds * 1000));
  return e;
}

void Transfer::Begin() {
  if (!easy_) {
    Fail("cannot start a transfer");
    return;
  }
  WebClient* client = WebClient::Current();
  if (!client) {
    Fail("no web client runs in this program");
    return;
  }
  client->Add(*this);
}

void Transfer::Fail(std::string error) {
  Release();
  error_ = std::move(error);
  done_ = true;
}

void Transfer::Finished(int code) {
  if (code == CURLE_OK) return;
  error_ = curl_easy_strerror(static_cast<CURLcode>(code));
  if (std::string_view detail = detail_.c_str(); !detail.empty()) error_ += fmt::format(" ({})", detail);
}

void Transfer::Complete(int code) {
  // Runs before Release, so an override can still query easy().
  Finished(code);
  Release();
  done_ = true;
}

void Transfer::Release() {
  // libcurl wants a handle off its multi handle before cleanup. Remove clears client_, so a second
  // Release does nothing.
  if (client_) client_->Remove(*this);
  if (easy_) curl_easy_cleanup(Easy(easy_));
  easy_ = nullptr;
}

// ---- WebClient ----

WebClient::WebClient() = default;

WebClient::~WebClient() {
  // Transfers still running end with an error; their owners read it later.
  while (!active_.empty()) active_.back()->Fail("the web client was shut down");
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

WebClient* WebClient::Current() { return CurrentService<WebClient>::Find(); }

void WebClient::Add(Transfer& t) {
  if (!multi_) multi_ = curl_multi_init();  // a transfer exists: libcurl has started
  if (!multi_) {
    t.Fail("libcurl could not be initialised");
    return;
  }
  if (CURLMcode rc = curl_multi_add_handle(Multi(multi_), Easy(t.easy_)); rc != CURLM_OK) {
    t.Fail(curl_multi_strerror(rc));
    return;
  }
  // Set only once curl has accepted the handle; on the failures above, Release must not call
  // Remove.
  t.client_ = this;
  active_.push_back(&t);
}

void WebClient::Remove(Transfer& t) {
  curl_multi_remove_handle(Multi(multi_), Easy(t.easy_));
  std::erase(active_, &t);
  t.client_ = nullptr;
}

void WebClient::Poll() {
  if (active_.empty()) return;
  int running = 0;
  curl_multi_perform(Multi(multi_), &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(active_.begin(), active_.end(), [&](Transfer* t) { return t->easy_ == msg->easy_handle; });
    // The result is copied out first, since msg is no longer valid once Complete removes the
    // handle.
    if (it != active_.end()) (*it)->Complete(msg->data.result);
  }
}

}  // namespace zs
