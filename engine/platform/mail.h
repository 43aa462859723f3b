#pragma once
// Sending one plain-text mail through SMTP with libcurl, as a transfer that
// the web client moves on each frame: the game never waits for the server.
// The connection must be upgraded to TLS before logging in (STARTTLS), and
// the server's certificate is checked against the system's authorities, or
// against `caFile` when one is given.

#include "engine/platform/transfer.h"

#include <memory>
#include <string>

namespace zs {

struct MailAccount {
  std::string host;  // the SMTP server's name
  int port = 587;
  std::string user;
  std::string password;  // never logged
  std::string caFile;    // optional: a certificate file to trust
};

struct MailMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::string body;  // lines end in "\n"; they are sent as CRLF
};

class MailSend final : public Transfer {
 public:
  // Starts at once. Addresses or a subject with line breaks, and a missing
  // host or address, end the send at once with an error.
  static std::shared_ptr<MailSend> Start(const MailAccount& account, const MailMessage& message,
                                         const TransferLimits& limits = {});

  MailSend() = default;  // use Start
  ~MailSend() override;

  // The message as it goes over the wire (headers, blank line, CRLF body).
  static std::string Compose(const MailMessage& message);

 private:
  static std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* self);

  std::string payload_;
  std::size_t sent_ = 0;
  void* recipients_ = nullptr;  // curl_slist*, kept until the handle is gone
};

}  // namespace zs
