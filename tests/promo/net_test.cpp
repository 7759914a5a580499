// The web request client and the game list format: what is fetched, what is refused, what a broken
// answer looks like to the caller.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "loopback_server.h"
#include "platform/net/http_client.h"
#include "promo/game_list.h"

namespace {

// Waits for the request to finish; the bound only keeps a broken client from hanging the test run.
std::shared_ptr<platform::HttpRequest> Wait(std::shared_ptr<platform::HttpRequest> request) {
  // The clock is the steady one, so a change of the system time can neither cut the wait short nor
  // stretch it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!request->done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // A non-fatal check: a request still running at the deadline fails the test but is handed back
  // all the same, so the caller's own expectations run too and show its state.
  EXPECT_TRUE(request->done()) << request->url();
  return request;
}

// Line feeds go between lines, not after them, so the last line is open unless `final_line_feed`
// is set: two lines give "line0\nline1", or "line0\nline1\n" with it. A count of zero gives empty
// text.
std::string Lines(int count, bool final_line_feed) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + std::string("line") + std::to_string(i);
  return final_line_feed ? text + "\n" : text;
}

TEST(GameList, LinesAreGroupedByThreeAndCountSelectsTheMode) {
  struct Case {
    int lines;
    bool finalLineFeed;
    size_t images, links, names;
    bool random;
  };
  // Pieces go in turn to pictures, links and names. 36 lines fill twelve groups; a final line feed
  // leaves an empty 37th piece, which counts as a thirteenth picture. 38 lines end after a link,
  // so names stay at 12, and 39 complete the thirteenth group, the one case here that is random.
  // Empty text still yields one empty piece, hence one picture and nothing else.
  for (const Case& c : {Case{36, false, 12, 12, 12, false}, Case{36, true, 13, 12, 12, false},
                        Case{38, false, 13, 13, 12, false}, Case{39, false, 13, 13, 13, true},
                        Case{0, false, 1, 0, 0, false}}) {
    GameList list = GameList::Parse(Lines(c.lines, c.finalLineFeed));
    SCOPED_TRACE(std::to_string(c.lines) + (c.finalLineFeed ? " lines and a final line feed" : " lines"));
    EXPECT_EQ(list.imageUrls.size(), c.images);
    EXPECT_EQ(list.appUrls.size(), c.links);
    EXPECT_EQ(list.names.size(), c.names);
    EXPECT_EQ(list.isRandom(), c.random);
  }
  // Only the line feed separates, so with CRLF text the carriage return stays on each piece but
  // the last. Such a piece is no web address until TrimBlanks has taken the blanks off both ends.
  GameList crlf = GameList::Parse("pic0\r\nlink0\r\nname0");
  EXPECT_EQ(crlf.imageUrls[0], "pic0\r");
  EXPECT_EQ(crlf.appUrls[0], "link0\r");
  EXPECT_EQ(crlf.names[0], "name0");
  EXPECT_EQ(TrimBlanks(" \thttps://x.example/a\r\n"), "https://x.example/a");
}

TEST(HttpClient, OnlyWebAddressesAndTheGamesOwnContentAreFetched) {
  struct Case {
    const char* url;
    bool web, assets;
  };
  // The scheme matches in either case, but a blank or control character in the address or an empty
  // host rules it out. For game content, a parent step, a leading slash and backslashes are
  // refused from the text alone. No address passes both checks.
  for (const Case& c : {Case{"https://promo.example/list.txt", true, false}, Case{"HTTP://promo.example", true, false},
                        Case{"http://promo.example/a b", false, false}, Case{"http://promo.example/x\r", false, false},
                        Case{"https:///etc/passwd", false, false}, Case{"file:///etc/passwd", false, false},
                        Case{"ftp://promo.example/x", false, false}, Case{"assets://streaming/promo/games.txt", false, true},
                        Case{"assets://../secrets", false, false}, Case{"assets://a/../../x", false, false},
                        Case{"assets:///etc/passwd", false, false}, Case{"assets://a\\..\\b", false, false}}) {
    EXPECT_EQ(platform::HttpClient::IsWebUrl(c.url), c.web) << c.url;
    EXPECT_EQ(platform::HttpClient::IsAssetsUrl(c.url), c.assets) << c.url;
  }
  platform::CurlHttpClient client;
  // A refusal comes back like other failures, as a finished request with an error, so callers need
  // no separate path for it.
  auto refused = Wait(client.Get("file:///etc/passwd", 1000));
  EXPECT_FALSE(refused->ok());
  EXPECT_NE(refused->error().find("Refused"), std::string::npos);
}

TEST(HttpClient, AnswersErrorsAndOversizedBodiesFromALoopbackServer) {
  LoopbackServer server;
  server.Set("/list.txt", {200, "a\nb\nc"});
  server.Set("/broken", {500, "oops"});
  server.Set("/big", {200, std::string(5000, 'x')});
  platform::CurlHttpClient client;

  auto ok = Wait(client.Get(server.Url("/list.txt"), 1000));
  EXPECT_TRUE(ok->ok());
  EXPECT_EQ(ok->status(), 200);
  EXPECT_EQ(ok->body(), "a\nb\nc");

  // The server sends the text "missing" with its 404. The client must drop it, or an error page
  // could be parsed as a game list.
  auto missing = Wait(client.Get(server.Url("/nothing"), 1000));
  EXPECT_FALSE(missing->ok());
  EXPECT_EQ(missing->status(), 404);
  EXPECT_NE(missing->error().find("404"), std::string::npos);
  EXPECT_TRUE(missing->body().empty());

  auto broken = Wait(client.Get(server.Url("/broken"), 1000));
  EXPECT_FALSE(broken->ok());
  EXPECT_EQ(broken->status(), 500);

  // The second argument of Get caps the body in bytes: 5000 are declared against 1000 allowed.
  auto big = Wait(client.Get(server.Url("/big"), 1000));
  EXPECT_FALSE(big->ok());
  EXPECT_NE(big->error().find("larger than"), std::string::npos);
}

TEST(HttpClient, AServerThatIsNotThereIsAnErrorNotAHang) {
  int port = 0;
  {
    // The destructor joins the server's thread and closes the listening socket, so the port has to
    // be read inside this block and is unused after it.
    LoopbackServer gone;  // a port that was free a moment ago and has nobody listening now
    port = std::stoi(gone.Url("").substr(std::string("http://127.0.0.1:").size()));
  }
  platform::CurlHttpClient client;
  auto request = Wait(client.Get("http://127.0.0.1:" + std::to_string(port) + "/list.txt", 1000));
  EXPECT_FALSE(request->ok());
  EXPECT_FALSE(request->error().empty());
}

TEST(HttpClient, GameContentIsReadOnlyFromInsideTheAssetsFolder) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("stellapix-promo-assets-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "assets" / "promo");
  std::ofstream(root / "assets" / "promo" / "games.txt") << "pic\nlink\nname";
  std::ofstream(root / "outside.txt") << "secret";
  // The link leads from inside the assets folder to its parent. An address through it holds no
  // "..", so looking at the text cannot catch it; the client has to resolve the real path.
  fs::create_directory_symlink(root, root / "assets" / "promo" / "up");
  engine::Paths::SetAssetsPath((root / "assets").string());
  {
    // The client lives only in this block, so it is gone before the assets path is changed and the
    // folder removed.
    platform::CurlHttpClient client;
    auto inside = Wait(client.Get("assets://promo/games.txt", 1000));
    EXPECT_TRUE(inside->ok());
    EXPECT_EQ(inside->body(), "pic\nlink\nname");
    auto through_link = Wait(client.Get("assets://promo/up/outside.txt", 1000));
    EXPECT_FALSE(through_link->ok());
    EXPECT_TRUE(through_link->body().empty());
    EXPECT_FALSE(Wait(client.Get("assets://promo/absent.txt", 1000))->ok());
  }
  engine::Paths::SetAssetsPath("");
  fs::remove_all(root);
}

// Short limits, so a hostile reply fails within a second or two; the cases wait for the result.
platform::HttpLimits ShortLimits() {
  platform::HttpLimits limits;
  // Left long on purpose, so that the speed, size and redirect limits strike first and each case
  // fails for its own reason.
  limits.totalTimeoutMs = 20000;
  limits.lowSpeedBytesPerSecond = 100;
  limits.lowSpeedSeconds = 1;
  limits.maxRedirects = 3;
  return limits;
}

TEST(HttpClient, HostileRepliesFailWithTheirReasonAndNoBody) {
  using Reply = LoopbackServer::Reply;
  // A `totalTimeoutMs` of 0 keeps the value from ShortLimits; `error` is a fragment looked for in
  // the request's message.
  struct Case {
    const char* name;
    Reply reply;
    long totalTimeoutMs;
    const char* error;
  };
  const std::string kb(1024, 'x');
  LoopbackServer server;
  server.Set("/loop", Reply(302).Redirect(server.Url("/loop")));
  // Against the 4096-byte cap, chunks of 700 go over in the sixth (4200 bytes) and the endless
  // 1024-byte chunks in the fifth. One byte per 400 ms is about 2.5 bytes a second, under the
  // floor of 100; one per 2 ms can reach some 500, so only the total time ends that reply.
  const Case cases[] = {
      {"declared length over the cap", Reply(200, std::string(5000, 'x')), 0, "larger than"},
      {"chunked body over the cap", Reply(200, std::string(5000, 'x')).Chunked(700), 0, "larger than"},
      {"endless chunked body", Reply(200, kb).Chunked().Endless(), 0, "larger than"},
      {"trickle below the low-speed limit", Reply(200, kb).Trickle(400), 0, "too slow"},
      {"endless reply fast enough, past the total time", Reply(200, "y").Trickle(2).Endless(), 600, "timed out"},
      {"redirect to a local file", Reply(302).Redirect("file:///etc/passwd"), 0, "file"},
      {"redirect to another protocol", Reply(301).Redirect("ftp://127.0.0.1/x"), 0, "ftp"},
      {"redirect loop", Reply(302).Redirect(server.Url("/loop")), 0, "redirects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set("/case", c.reply);
    platform::HttpLimits limits = ShortLimits();
    if (c.totalTimeoutMs) limits.totalTimeoutMs = c.totalTimeoutMs;
    // Limits are fixed when a client is built, so each case needs its own.
    platform::CurlHttpClient client(limits);
    // The case with its own total time gets a cap of 1 GiB, so that size cannot end it before the
    // clock does.
    auto request = Wait(client.Get(server.Url("/case"), c.totalTimeoutMs ? 1u << 30 : 4096));
    EXPECT_FALSE(request->ok());
    EXPECT_TRUE(request->body().empty());
    EXPECT_NE(request->error().find(c.error), std::string::npos) << request->error();
  }
  // The request for /case is not a hop. Its redirect and the next two each reach /loop, making
  // three; the fourth redirect is over `maxRedirects` and is not followed.
  EXPECT_EQ(server.Requests("/loop"), 3) << "the redirect limit counts every hop";
}

// A redirect may lead to another port: it is followed, the cap still holds there, and the answer is
// the other server's.
TEST(HttpClient, ARedirectToAnotherPortIsFollowedUnderTheSameCap) {
  LoopbackServer front, back;
  back.Set("/pic.png", {200, "picture"});
  // Chunked, so no length is declared and the cap has to be kept by counting the bytes that
  // arrive.
  back.Set("/big.png", LoopbackServer::Reply(200, std::string(5000, 'x')).Chunked());
  front.Set("/pic.png", LoopbackServer::Reply(302).Redirect(back.Url("/pic.png")));
  front.Set("/big.png", LoopbackServer::Reply(302).Redirect(back.Url("/big.png")));
  platform::CurlHttpClient client(ShortLimits());
  auto ok = Wait(client.Get(front.Url("/pic.png"), 1000));
  EXPECT_TRUE(ok->ok()) << ok->error();
  EXPECT_EQ(ok->body(), "picture");
  auto big = Wait(client.Get(front.Url("/big.png"), 1000));
  EXPECT_FALSE(big->ok());
  EXPECT_NE(big->error().find("larger than"), std::string::npos) << big->error();
  // One request per picture: the oversized one was not tried again.
  EXPECT_EQ(back.TotalRequests(), 2);
}

// One server that trickles holds only its own transfer: the others are fetched meanwhile.
TEST(HttpClient, ATricklingReplyDoesNotHoldTheOthers) {
  LoopbackServer server;
  // A hundred single bytes with 50 ms before each take at least five seconds, ample time for the
  // four fast replies.
  server.Set("/slow", LoopbackServer::Reply(200, std::string(100, 's')).Trickle(50));
  for (int i = 0; i < 4; ++i) server.Set("/fast" + std::to_string(i), {200, "fast"});
  platform::CurlHttpClient client;  // the game's own limits: the trickle is faster than their floor
  auto slow = client.Get(server.Url("/slow"), 1000);
  std::vector<std::shared_ptr<platform::HttpRequest>> fast;
  // All four are started before the first is waited for, so they are in flight together with the
  // slow one.
  for (int i = 0; i < 4; ++i) fast.push_back(client.Get(server.Url("/fast" + std::to_string(i)), 1000));
  for (auto& request : fast) EXPECT_TRUE(Wait(request)->ok());
  // This has to be checked before waiting for the slow request, which would finish it and prove
  // nothing.
  EXPECT_FALSE(slow->done()) << "the fast replies came after the slow one";
  EXPECT_TRUE(Wait(slow)->ok()) << slow->error();
}

// The game's own messages keep their line breaks; outside text is escaped whole before it is logged,
// and no message reaches the terminal with an escape sequence.
TEST(Log, ControlCharactersFromOutsideAreEscapedSoTheyStayOnTheirLine) {
  engine::LogCapture log;
  engine::Log::Warning("Promotion picture: " + engine::EscapeControls("http://x.example/a\n[error] forged\r\x7f"));
  engine::Log::Warning("BANNER AD FAILED TO LOAD \nNo fill\x1b[2J");
  // One call makes one entry, even when its text holds a line break. The assertion is fatal
  // because the entries are indexed below.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "Promotion picture: http://x.example/a\\x0a[error] forged\\x0d\\x7f");
  EXPECT_EQ(log.lines()[1].text, "BANNER AD FAILED TO LOAD \nNo fill\\x1b[2J");
}

}  // namespace
