/*
 * Runs WebRequest and WebClient against a small HTTP peer inside the test. The client is a system
 * of the engine, so the tests run frames until a request is done and then read its text, status or
 * error. Addresses that are refused outright finish without a frame. Two tests wait for a request
 * from a component's coroutine, one of which removes the owner midway.
 */
#include "engine/platform/web_request.h"

#include "engine/core/log.h"
#include "engine/run/scheduler.h"
#include "tests/support/frames.h"
#include "tests/support/http_peer.h"

#include <gtest/gtest.h>

namespace zs::test {
namespace {

class WebRequests : public ::testing::Test {
 protected:
  WebRequests() { engine.AddSystem(&client); }
  // Returns a finished request. If the frames run out first, the test is marked as failed, but the
  // request is still returned.
  std::shared_ptr<WebRequest> Fetch(const std::string& path, TransferLimits limits = {}) {
    auto r = WebRequest::Get(peer.Url(path), limits);
    EXPECT_TRUE(FramesUntil(engine, [&] { return r->done(); }));
    return r;
  }
  Engine engine;
  WebClient client;
  HttpPeer peer;
};

TEST_F(WebRequests, BodyArrivesAsTextAndBytes) {
  // Six bytes with a NUL among them; the length keeps the literal from ending there.
  std::string bytes("\x89PNG\0\x01", 6);
  peer.Set("/a.txt", {"hello"});
  peer.Set("/b.bin", {bytes});
  auto text = Fetch("/a.txt");
  auto binary = Fetch("/b.bin");
  EXPECT_EQ(text->error(), "");
  EXPECT_EQ(text->text(), "hello");
  EXPECT_EQ(text->status(), 200);
  EXPECT_EQ(binary->bytes(), bytes);
}

TEST_F(WebRequests, FailuresGiveAnErrorText) {
  peer.Set("/teapot", {"no", 418});
  // The status is 200 but the body is cut short, so the error has to come from the transfer and
  // not from the status.
  peer.Set("/cut", {std::string(20000, 'x'), 200, "text/plain", true});
  peer.Set("/big", {std::string(5000, 'x')});
  peer.Set("/slow", {"late", 200, "text/plain", false, 1500});
  struct Case {
    const char* path;
    TransferLimits limits;
    const char* error;
  } cases[] = {
      {"/missing", {}, "HTTP 404"},
      {"/teapot", {}, "HTTP 418"},
      {"/cut", {}, "Transferred a partial file"},
      {"/big", {10, 30, 1000}, "larger than 1000 bytes"},
      {"/slow", {10, 0.2, 1000}, "Timeout"},
  };
  for (const Case& c : cases) {
    auto r = Fetch(c.path, c.limits);
    EXPECT_NE(r->error().find(c.error), std::string::npos) << c.path << ": " << r->error();
  }
}

TEST_F(WebRequests, OnlyWebAddressesAreFetchedAndPlaceholdersNever) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "gopher://x"}) {
    auto r = WebRequest::Get(url);
    // Refused on the spot: no frame has run since Get().
    EXPECT_TRUE(r->done()) << url;
    EXPECT_NE(r->error().find("not a web address"), std::string::npos) << url;
  }
  // The host has to be picked out before it is compared. The second address carries a user,
  // capitals, a closing dot and a port, and the third ends its host at the question mark.
  for (const char* url : {"https://promo.invalid/d.json", "http://user@X.Invalid.:80/a", "https://invalid?q"}) {
    auto r = WebRequest::Get(url);
    EXPECT_TRUE(r->done()) << url;
    EXPECT_NE(r->error().find("placeholder"), std::string::npos) << url;
  }
  // Only the last label of the host counts, and here "invalid" is the first.
  EXPECT_FALSE(IsPlaceholderHost("invalid.example.test"));
}

TEST_F(WebRequests, ARefusedConnectionFailsWithoutBlockingTheFrame) {
  // A port that nobody listens on: the request fails after frames ran on.
  auto r = WebRequest::Get("http://127.0.0.1:1/x");
  // Even a failure that comes quickly is not reported from within Get().
  EXPECT_FALSE(r->done());
  EXPECT_TRUE(FramesUntil(engine, [&] { return r->done(); }));
  EXPECT_FALSE(r->error().empty());
}

class Fetcher : public Behaviour {
  ZS_COMPONENT(Fetcher)
  std::string got;
  // The address is taken by value because the coroutine outlives the call that starts it; a
  // reference to the caller's temporary string would dangle after the first wait.
  Routine Fetch(std::string url) {
    auto www = WebRequest::Get(url);
    co_await *www;
    // A failure is stored as text too, so a test waiting for got to fill also ends when the
    // request fails.
    got = www->error().empty() ? www->text() : "error: " + www->error();
  }
  BOOST_DESCRIBE_CLASS(Fetcher, (), (got), (), ())
};
ZS_REGISTER_COMPONENT(Fetcher)

TEST_F(WebRequests, ARoutineWaitsForItsRequest) {
  peer.Set("/d", {"descriptor"});
  auto* go = &World::Current().Create("f");
  auto& f = go->AddComponent<Fetcher>();
  f.StartCoroutine(f.Fetch(peer.Url("/d")));
  EXPECT_TRUE(FramesUntil(engine, [&] { return !f.got.empty(); }));
  EXPECT_EQ(f.got, "descriptor");
}

TEST_F(WebRequests, RemovingTheOwnerAbortsItsRequest) {
  // The delay keeps the request running past the first frame, so a count of 0 after Destroy()
  // comes from the abort and not from a finished reply.
  peer.Set("/slow", {"late", 200, "text/plain", false, 800});
  auto* go = &World::Current().Create("f");
  auto& f = go->AddComponent<Fetcher>();
  f.StartCoroutine(f.Fetch(peer.Url("/slow")));
  engine.Frame(1.0f / 60);
  EXPECT_EQ(client.activeCount(), 1u);
  Destroy(go);
  engine.Frame(1.0f / 60);
  EXPECT_EQ(client.activeCount(), 0u);
}

TEST(WebEscape, KeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(WebRequest::Escape("com.maker.game_2~x-y"), "com.maker.game_2~x-y");
  // A space becomes %20 and not a plus sign. Slashes are escaped while dots stay, so "../" cannot
  // act as a path step.
  EXPECT_EQ(WebRequest::Escape("a&b=c d/../e?#"), "a%26b%3Dc%20d%2F..%2Fe%3F%23");
  // Escaping works on bytes, so one accented letter in UTF-8 gives two escapes.
  EXPECT_EQ(WebRequest::Escape("\xc3\xa9"), "%C3%A9");
}

}  // namespace
}  // namespace zs::test
