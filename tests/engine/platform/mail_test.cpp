/*
 * Sends mail through the engine's web client to a local SMTP peer and looks at what the peer
 * received or why the send failed. A send makes progress only while frames run, so the fixture
 * pumps the engine until it is done. Input that can be judged without a connection is refused at
 * once, before any frame. Passwords must not turn up in errors or in the log.
 */
#include "engine/platform/mail.h"

#include "engine/core/log.h"
#include "tests/support/frames.h"
#include "tests/support/smtp_peer.h"

#include <gtest/gtest.h>

namespace zs::test {
namespace {

constexpr const char* kUser = "reports@example.test";
constexpr const char* kPassword = "pw-9f3k";

class Mail : public ::testing::Test {
 protected:
  Mail() { engine.AddSystem(&client); }
  MailAccount Account(std::string password = kPassword) {
    // The peer's own CA file goes with the account so that its certificate is accepted.
    return {"127.0.0.1", peer.port(), kUser, std::move(password), peer.caFile()};
  }
  std::shared_ptr<MailSend> Send(const MailAccount& account, const MailMessage& m) {
    auto send = MailSend::Start(account, m, {5, 10, 1 << 20});
    // Running out of time is recorded as a failure, but the unfinished send is still returned and
    // the caller goes on to check it.
    EXPECT_TRUE(FramesUntil(engine, [&] { return send->done(); }, 20));
    return send;
  }
  Engine engine;
  WebClient client;
  SmtpPeer peer{kUser, kPassword};
  LogCapture log;
};

TEST_F(Mail, ArrivesOverStartTlsWithLogin) {
  ASSERT_TRUE(peer.running());
  // In SMTP a line with a single dot ends the message, so without escaping the mail would stop
  // after "first".
  auto send = Send(Account(), {kUser, kUser, "Diagnostics", "first\n.\nlast"});
  EXPECT_EQ(send->error(), "");
  auto mail = peer.Mail(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ((*mail)["from"], kUser);
  EXPECT_TRUE((*mail)["authenticated"].get<bool>());
  std::string content = (*mail)["content"];
  EXPECT_NE(content.find("Subject: Diagnostics\r\n"), std::string::npos);
  // A lone dot is escaped on the wire and comes back unchanged.
  EXPECT_NE(content.find("\r\n\r\nfirst\r\n.\r\nlast\r\n"), std::string::npos) << content;
}

// One case each for a rejected login, a certificate from an authority that is not in the given
// file, and a port where no server is expected.
TEST_F(Mail, RefusalsAreErrorsWithoutThePassword) {
  ASSERT_TRUE(peer.running());
  MailAccount untrusted = Account();
  untrusted.caFile = "/etc/ssl/certs/ca-certificates.crt";  // the public authorities only
  MailAccount closed = Account();
  closed.port = 1;
  struct Case {
    MailAccount account;
    const char* error;
  } cases[] = {
      {Account("wrong-password"), "Login denied"},
      {untrusted, "certificate"},
      {closed, "connect"},
  };
  for (const Case& c : cases) {
    auto send = Send(c.account, {kUser, kUser, "s", "b"});
    EXPECT_NE(send->error().find(c.error), std::string::npos) << send->error();
    EXPECT_EQ(send->error().find("wrong-password"), std::string::npos);
  }
  EXPECT_FALSE(peer.Mail(1));
  // The other two accounts carry the real password, so the log is searched for that one.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(kPassword), std::string::npos);
}

TEST(MailCompose, LineBreaksInHeadersAndPlaceholderServersAreRefused) {
  Engine engine;
  WebClient client;
  // Left in, the break would end the subject and turn the rest into a header of its own, adding a
  // recipient.
  auto send = MailSend::Start({"127.0.0.1", 587, kUser, kPassword, {}}, {kUser, kUser, "a\r\nBcc: x@y", "b"});
  EXPECT_TRUE(send->done());
  EXPECT_NE(send->error().find("line break"), std::string::npos);
  auto placeholder = MailSend::Start({"mail.invalid", 587, kUser, kPassword, {}}, {kUser, kUser, "s", "b"});
  EXPECT_TRUE(placeholder->done());
  EXPECT_NE(placeholder->error().find("placeholder"), std::string::npos);
  // The 35 characters are 13 for the sender line, 11 for the recipient line and 11 up to the first
  // half of the subject's line break.
  EXPECT_EQ(MailSend::Compose({"a@b", "c@d", "s", "x\ny\r\nz"}).substr(0, 35), "From: <a@b>\r\nTo: <c@d>\r\nSubject: s\r");
  // Both kinds of line break come out as CRLF without doubling the existing one, and the last line
  // gets one too.
  EXPECT_TRUE(MailSend::Compose({"a@b", "c@d", "s", "x\ny\r\nz"}).ends_with("\r\n\r\nx\r\ny\r\nz\r\n"));
}

}  // namespace
}  // namespace zs::test
