#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// The answer to one GET: ok only for a 2xx status with a body within the size cap that
// arrived before the time-out; `error` says why not.
struct HttpResponse {
  bool ok = false;
  long status = 0;
  std::string body;
  std::string error;
};

// Fetches documents over HTTP off the game thread. `get` returns at once; the answer is
// handed to `done` on the game thread, in the input phase of a later frame (`deliver`).
// With no client installed (tests, builds without networking) every request fails at once.
class HttpClient {
 public:
  using Done = std::function<void(const HttpResponse&)>;
  struct Limits {
    double timeoutSeconds = 5.0;
    std::size_t maxBytes = 64 * 1024;
  };

  virtual ~HttpClient() = default;
  virtual void get(const std::string& url, const Limits& limits, Done done) = 0;
  // Calls the callbacks of the requests that have finished; game thread only.
  virtual void deliver() = 0;

  static void install(std::unique_ptr<HttpClient> client);
  static HttpClient* installed();
  // Through the installed client, or a failure delivered with the next `deliverAll`.
  static void request(const std::string& url, const Limits& limits, Done done);
  static void deliverAll();
  // Number of requests made so far (tests, the report).
  static long requestsMade();
};
