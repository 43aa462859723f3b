/*
 * Turns one mail into an SMTP upload for libcurl. Start checks the account and message, composes
 * the whole text in memory, sets up the handle and begins the transfer; libcurl then pulls the
 * text through OnRead, with sent_ marking how far it has got. A refused mail still gives back an
 * object, already failed.
 */
#include "engine/platform/mail.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace zs {
namespace {

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Bare "\n" (and stray "\r") become CRLF, as SMTP wants.
std::string ToCrlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // Takes the pair as one break: "a\r\nb" keeps a single break instead of gaining a second.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string MailSend::Compose(const MailMessage& m) {
  std::string out = fmt::format(
      "From: <{}>\r\nTo: <{}>\r\nSubject: {}\r\nMIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n",
      m.from, m.to, m.subject);
  out += ToCrlf(m.body);
  // The text must end in a full line. An empty body passes already, since the headers end in a
  // blank line; "hi" gains a CRLF.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

std::shared_ptr<MailSend> MailSend::Start(const MailAccount& account, const MailMessage& message,
                                          const TransferLimits& limits) {
  auto send = std::make_shared<MailSend>();
  if (account.host.empty() || message.from.empty() || message.to.empty()) {
    send->Fail("the mail account has no server or no address");
    return send;
  }
  // A break here would end the header line or SMTP command early and turn the rest into another
  // one.
  if (HasLineBreak(account.host) || HasLineBreak(message.from) || HasLineBreak(message.to) ||
      HasLineBreak(message.subject)) {
    send->Fail("a mail address or subject holds a line break");
    return send;
  }
  if (IsPlaceholderHost(account.host)) {
    send->Fail(account.host + " is a placeholder mail server: set the real one in the settings");
    return send;
  }
  send->payload_ = Compose(message);
  CURL* e = static_cast<CURL*>(send->NewEasy(limits));
  if (e) {
    std::string url = fmt::format("smtp://{}:{}", account.host, account.port);
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp");
    // Fails the transfer when TLS cannot be had, so the password below does not go out in plain
    // text.
    curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, account.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, account.password.c_str());
    std::string from = "<" + message.from + ">";
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.c_str());
    // libcurl copies string options such as the sender, but not this list, so the object keeps it.
    auto* list = curl_slist_append(nullptr, ("<" + message.to + ">").c_str());
    send->recipients_ = list;
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, list);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &MailSend::OnRead);
    curl_easy_setopt(e, CURLOPT_READDATA, send.get());
  }
  send->Begin();
  return send;
}

MailSend::~MailSend() {
  // Comes first, because the handle still points at the list.
  Release();
  curl_slist_free_all(static_cast<curl_slist*>(recipients_));
}

std::size_t MailSend::OnRead(char* buffer, std::size_t size, std::size_t count, void* self) {
  auto& m = *static_cast<MailSend*>(self);
  // Gives 0 once all is sent, which libcurl takes as the end of the mail: 20000 bytes through a
  // 16384-byte buffer go as 16384, 3616, 0.
  std::size_t n = std::min(size * count, m.payload_.size() - m.sent_);
  std::memcpy(buffer, m.payload_.data() + m.sent_, n);
  m.sent_ += n;
  return n;
}

}  // namespace zs
