/*
 * Fetches an address over HTTP and gathers the reply in memory. Get checks the address, sets up a
 * curl handle and starts the transfer; curl then hands each piece of the body to OnData, and
 * Finished turns the outcome into a status or an error text. A rejected address takes the same
 * road as a failed transfer: the caller still receives a request object, with its error already
 * set.
 */
#include "engine/platform/web_request.h"

#include "engine/core/log.h"
#include "engine/platform/image_codec.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <cctype>

namespace zs {
namespace {

bool IsWebAddress(std::string_view url) {
  auto startsWith = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

// The host of an address, lower case, without user, port or path.
std::string HostOf(std::string_view url) {
  auto start = url.find("://");
  url.remove_prefix(start == std::string_view::npos ? 0 : start + 3);
  url = url.substr(0, url.find_first_of("/?#"));
  if (auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
  // A bracketed IPv6 address holds colons itself, so it is taken up to ']' before the port is
  // split off at a colon.
  if (!url.empty() && url.front() == '[') return std::string(url.substr(0, url.find(']') + 1));
  std::string host(url.substr(0, url.find(':')));
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

}  // namespace

bool IsPlaceholderHost(std::string_view host) {
  std::string h(host);
  for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!h.empty() && h.back() == '.') h.pop_back();
  // The dot in the suffix matters: "shop.invalid" matches, "notinvalid" does not.
  return h == "invalid" || h.ends_with(".invalid");
}

bool WebRequest::IsPlaceholderAddress(std::string_view url) { return IsPlaceholderHost(HostOf(url)); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string_view url, const TransferLimits& limits) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = std::string(url);
  request->maxBytes_ = limits.maxBytes;
  if (!IsWebAddress(url)) {
    request->Fail(fmt::format("not a web address: '{}'", url.substr(0, 200)));
    return request;
  }
  if (IsPlaceholderAddress(url)) {
    request->Fail(fmt::format("{} is a placeholder address: set the real one in the settings", request->url_));
    return request;
  }
  CURL* e = static_cast<CURL*>(request->NewEasy(limits));
  if (e) {
    curl_easy_setopt(e, CURLOPT_URL, request->url_.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // This stops a reply whose declared length is too large; OnData counts the bytes that really
    // arrive.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  }
  request->Begin();
  return request;
}

std::size_t WebRequest::OnData(char* data, std::size_t size, std::size_t count, void* self) {
  auto& r = *static_cast<WebRequest*>(self);
  std::size_t n = size * count;
  // A body of exactly maxBytes_ still fits.
  if (r.body_.size() + n > r.maxBytes_) {
    r.tooLarge_ = true;
    return 0;  // aborts the transfer
  }
  r.body_.append(data, n);
  return n;
}

void WebRequest::Finished(int code) {
  if (easy()) curl_easy_getinfo(static_cast<CURL*>(easy()), CURLINFO_RESPONSE_CODE, &status_);
  // Tested before the general failure, because curl reports an abort from OnData as a mere write
  // error.
  if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    Fail(fmt::format("the response is larger than {} bytes", maxBytes_));
  } else if (code != CURLE_OK) {
    Transfer::Finished(code);
  } else if (status_ >= 400) {
    Fail(fmt::format("HTTP {}", status_));
  }
}

std::shared_ptr<const Texture2D> WebRequest::texture() const {
  if (!ok()) return nullptr;
  std::string why;
  auto decoded = Images::Decode(body_, why);
  if (!decoded) {
    Log::Warningf("web request {}: {}", url_, why);
    return nullptr;
  }
  return std::make_shared<const Texture2D>(std::move(*decoded));
}

std::string WebRequest::Escape(std::string_view value) {
  std::string out;
  // Unsigned, because std::isalnum is undefined for negative values; UTF-8 goes out byte by byte,
  // so "é" becomes "%C3%A9".
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
      out += static_cast<char>(c);
    else
      out += fmt::format("%{:02X}", c);
  }
  return out;
}

}  // namespace zs
