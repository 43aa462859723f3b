#pragma once
// A GET of a web address, as the game's waiting routines use it: the body as
// text or bytes, or an error text. Only http and https addresses are
// fetched (redirects included); bodies above the size limit, transfers past
// their time-out, truncated bodies and HTTP error statuses are errors.

#include "engine/platform/transfer.h"
#include "engine/asset/texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace zs {

class WebRequest final : public Transfer {
 public:
  // Starts the request at once; the client moves it on each frame.
  static std::shared_ptr<WebRequest> Get(std::string_view url, const TransferLimits& limits = {});

  const std::string& url() const { return url_; }
  long status() const { return status_; }  // the HTTP status, 0 without a reply
  // The body received so far; complete once done() without an error.
  const std::string& text() const { return body_; }
  const std::string& bytes() const { return body_; }
  // The body decoded as a PNG or JPEG picture; null (with the reason
  // logged) when the request failed or the body is no picture within the
  // size limit.
  std::shared_ptr<const Texture2D> texture() const;

  // Percent-encodes everything but letters, digits and "-._~", for a value
  // that goes into an address (a query parameter, a path piece).
  static std::string Escape(std::string_view value);
  // Whether the address's host is a placeholder (IsPlaceholderHost): Get refuses it.
  static bool IsPlaceholderAddress(std::string_view url);

  WebRequest() = default;  // use Get

 private:
  void Finished(int code) override;
  static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self);

  std::string url_;
  std::string body_;
  std::size_t maxBytes_ = 0;
  long status_ = 0;
  bool tooLarge_ = false;
};

}  // namespace zs
