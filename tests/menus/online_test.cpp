/*
 * Checks the published-version lookup of GameVersion over real HTTP, against a small server on its
 * own thread inside the test process. One server and one curl client serve the whole VersionCheck
 * suite, and the first part of the request path picks the canned answer. Each check builds a menu
 * scene, runs frames until a record arrives or time is up, and looks at the update button. The
 * remaining tests need no network: they call the record parser directly and send links to a
 * recording opener instead of a browser.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Runtime.h"
#include "core/net/HttpClient.h"
#include "core/net/NetworkSystem.h"
#include "core/os/SystemShell.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "menus/GameVersion.h"
#include "platform/net/CurlHttpClient.h"

namespace {

// A one-thread HTTP server on 127.0.0.1 that answers each path as its table says, or
// never answers ("hang"). It counts the requests it saw.
class LocalServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool hang = false;
  };
  // Fill this before start: the serving thread reads it without a lock, so it must not change
  // afterwards.
  std::map<std::string, Answer> answers;

  LocalServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays zero, which lets the system pick a free one. getsockname then tells which it
    // was, so parallel runs do not fight over a fixed number.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~LocalServer() {
    // The order matters. The flag is set first, then shutting the socket down makes a blocked
    // accept return with an error on Linux, which ends serve and lets join finish. The held
    // connections are closed only after that, when no other thread can still add to them.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    if (thread_.joinable()) thread_.join();
    for (int c : held_) ::close(c);
  }
  void start() { thread_ = std::thread([this] { serve(); }); }
  std::string base(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + name; }
  int requests() const { return requests_; }

 private:
  void serve() {
    while (!stop_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buffer[4096];
      const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
      if (n < 5) {  // a client that gave up before it asked anything
        ::close(c);
        continue;
      }
      // Counted before the answer is looked up, so requests that are left hanging count as well.
      ++requests_;
      const std::string request(buffer, static_cast<std::size_t>(n));
      // For "GET /newer/Informativo.json HTTP/1.1" the path runs from index 4 to the next space,
      // and the name is the part between its first two slashes, "newer". The length check above
      // ensures that there is something to cut from index 4.
      const std::string path = request.substr(4, request.find(' ', 4) - 4);  // "GET /name/Informativo.json"
      const std::string name = path.substr(1, path.find('/', 1) - 1);
      auto it = answers.find(name);
      // A name missing from the table is treated like a hanging one, so the client sees silence
      // and not an error status.
      if (it == answers.end() || it->second.hang) {
        held_.push_back(c);  // keep it open, say nothing
        continue;
      }
      const Answer& a = it->second;
      std::string reply = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Length: " +
                          std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
      // send may take only part of a large reply, so the loop goes on from where it stopped.
      // MSG_NOSIGNAL turns a client that has hung up into an error return; otherwise SIGPIPE could
      // end the whole test program, for instance when the huge body is refused halfway.
      for (std::size_t sent = 0; sent < reply.size();) {
        const ssize_t k = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (k <= 0) break;
        sent += static_cast<std::size_t>(k);
      }
      ::close(c);
    }
  }
  int fd_ = -1;
  int port_ = 0;
  // The flag and the counter are atomic because the test thread and the serving thread both use
  // them.
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::vector<int> held_;
  std::thread thread_;
};

struct VersionCheck : ::testing::Test {
  // Shared by all tests of the suite, so its request count keeps growing; tests compare it with a
  // value taken at their own start.
  static inline LocalServer* server = nullptr;
  Runtime runtime;

  static void SetUpTestSuite() {
    server = new LocalServer;
    server->answers = {
        {"same", {200, R"({"VersaoQVR":3,"informativo":"hi"})"}},
        {"newer", {200, R"({"VersaoQVR":4,"linkUpdate":"https://example.com/get"})"}},
        {"noversion", {200, R"({"informativo":"no number here"})"}},
        {"malformed", {200, R"({"VersaoQVR":)"}},
        {"empty", {200, ""}},
        {"wrongtype", {200, R"({"VersaoQVR":"4"})"}},
        {"array", {200, R"([1,2,3])"}},
        {"deep", {200, std::string(5000, '[') + std::string(5000, ']')}},
        {"huge", {200, "{\"informativo\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}"}},
        {"error", {500, R"({"VersaoQVR":4})"}},
        {"hang", {200, "", true}},
    };
    server->start();
    HttpClient::install(std::make_unique<CurlHttpClient>());
  }
  static void TearDownTestSuite() {
    // The client is removed before the server it talks to is deleted, and the address is cleared
    // so that no later test asks a port that is gone.
    HttpClient::install(nullptr);
    delete server;
    GameVersion::baseAddress.clear();
  }
  void SetUp() override {
    TimeControl::reset();
    runtime.addService(std::make_unique<NetworkSystem>());
  }

  // A version check against `name`; frames until an answer could have come and the
  // button's two seconds have passed. Returns whether the update button shows.
  bool check(const std::string& name, bool enabled = true) {
    GameVersion::baseAddress = server->base(name);
    runtime.setScene(std::make_unique<Scene>("menu", 1));
    Scene& scene = *runtime.scene();
    SceneObject& button = scene.create("UpdateButton");
    button.setActive(false);
    auto& v = scene.create("Version").add<GameVersion>();
    // With 3 as the local version, "same" publishes an equal number and "newer" publishes 4.
    v.VersaoLocal = 3;
    v.atv = enabled;
    v.ButUpdate = &button;
    const auto start = std::chrono::steady_clock::now();
    // Frame time is simulated but the network needs real time, hence the short sleep in each
    // round. The loop stops at the first record, after 300 frames or after 700 ms, so cases that
    // never yield a record end on one of the limits.
    for (int i = 0; i < 300 && !v.data && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(700); ++i) {
      runtime.frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // 160 frames are about 2.7 game seconds, past the button's delay, and pass without any real
    // waiting.
    for (int i = 0; i < 160; ++i) runtime.frame(1.0f / 60.0f);
    return button.activeSelf();
  }
};

TEST_F(VersionCheck, TheButtonShowsOnlyForAPublishedVersionOtherThanThisOne) {
  struct Case {
    const char* name;
    bool button;
  };
  // "noversion" shows the button because a missing number counts as 0, which differs from 3.
  // "error" carries a good newer record, so only its status 500 can keep the button hidden. "deep"
  // nests 5000 arrays and "huge" is over 10 MiB, and both must end as no record, without a crash.
  for (const Case& c : {Case{"same", false}, Case{"newer", true}, Case{"noversion", true}, Case{"malformed", false},
                        Case{"empty", false}, Case{"wrongtype", false}, Case{"array", false}, Case{"deep", false},
                        Case{"huge", false}, Case{"error", false}})
    EXPECT_EQ(check(c.name), c.button) << c.name;
}

TEST_F(VersionCheck, AServerThatNeverAnswersHoldsUpNoFrame) {
  GameVersion::baseAddress = server->base("hang");
  runtime.setScene(std::make_unique<Scene>("menu", 1));
  Scene& scene = *runtime.scene();
  auto& v = scene.create("Version").add<GameVersion>();
  SceneObject& button = scene.create("UpdateButton");
  button.setActive(false);
  v.ButUpdate = &button;
  // Taken before the first frame, because the request may go out as soon as the scene runs.
  const int before = server->requests();
  const auto start = std::chrono::steady_clock::now();
  // No sleep here: 120 frames simulate two seconds, and the whole loop must take less real time
  // than that although the server stays silent.
  for (int i = 0; i < 120; ++i) runtime.frame(1.0f / 60.0f);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "the request runs off the game thread";
  // The question did go out, and no later test counts it as its own.
  for (int i = 0; i < 500 && server->requests() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(server->requests(), before);
  EXPECT_TRUE(v.ok);
  EXPECT_FALSE(v.data.has_value());
  EXPECT_FALSE(button.activeSelf());
}

TEST_F(VersionCheck, ADisabledCheckNeverAsksAndAnUnsetAddressNeither) {
  const int before = server->requests();
  EXPECT_FALSE(check("newer", false));
  GameVersion::baseAddress.clear();
  runtime.setScene(std::make_unique<Scene>("menu", 1));
  auto& v = runtime.scene()->create("Version").add<GameVersion>();
  for (int i = 0; i < 30; ++i) runtime.frame(1.0f / 60.0f);
  // Gives a request sent by mistake time to reach the server, so that the unchanged count means
  // something.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(v.ok);
  EXPECT_EQ(server->requests(), before);
}

TEST(VersionRecord, MissingKeysKeepTheirDefaults) {
  // The unknown key, with its nested list and object, is skipped without spoiling the rest of the
  // record.
  auto r = GameVersion::parseRecord(R"({"linkUpdate":"https://a.example/x","extra":[1,{"b":2}]})");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->VersaoQVR, 0);
  EXPECT_EQ(r->linkUpdate, "https://a.example/x");
  EXPECT_EQ(r->informativo, "");
  EXPECT_FALSE(GameVersion::parseRecord(R"({"VersaoQVR":4.5})").has_value()) << "a version is a whole number";
  EXPECT_FALSE(GameVersion::parseRecord(R"({"linkUpdate":7})").has_value());
  // Past the largest version the number would wrap round to -1 and read as an old build.
  EXPECT_FALSE(GameVersion::parseRecord(R"({"VersaoQVR":18446744073709551615})").has_value());
  // 2^63 - 1, the largest signed 64-bit number, is still accepted and kept exactly.
  EXPECT_EQ(GameVersion::parseRecord(R"({"VersaoQVR":9223372036854775807})")->VersaoQVR, 9223372036854775807LL);
}

TEST(Opener, OnlyPlainWebAddressesReachTheBrowser) {
  std::vector<std::string> opened;
  // The recorder replaces the system opener for the whole process and holds a reference to the
  // local list, so it has to be reset before this test returns. It reports success, so a false
  // from openUrl means that the address was refused earlier.
  SystemShell::setOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  // The whole address is judged, not just its start: blanks, line breaks and shell characters
  // refuse it, as do a leading dash, an upper-case scheme and a missing host.
  for (const Case& c : {Case{"https://example.com/page?a=1&b=2", true}, Case{"http://127.0.0.1:8080/x", true},
                        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                        Case{"https://example.com/$(rm -rf ~)", false}, Case{"https://example.com/;reboot", false},
                        Case{"https://example.com/a b", false}, Case{"https://example.com/`id`", false},
                        Case{"-https://example.com", false}, Case{"https://", false}, Case{"", false},
                        Case{"HTTPS://example.com", false}, Case{"https://exa\nmple.com", false}})
    EXPECT_EQ(SystemShell::openUrl(c.url), c.opens) << c.url;
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/page?a=1&b=2", "http://127.0.0.1:8080/x"}));

  opened.clear();
  GameVersion v;
  v.GoUpdate();  // nothing before a record
  // set is the program's record type, not the standard container.
  v.data = set{};
  v.data->linkUpdate = "file:///etc/passwd";
  v.GoUpdate();
  // Each button follows its own link, so the refused linkUpdate does not stop the demo link from
  // opening.
  v.data->linkUpdateDEMO = "https://example.com/demo";
  v.GoUpdateDEMO();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/demo"}));
  SystemShell::resetOpener();
}

}  // namespace
