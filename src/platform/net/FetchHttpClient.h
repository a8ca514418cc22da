#pragma once
#include <deque>
#include <map>
#include <memory>

#include "core/net/HttpClient.h"

// HTTP GETs through the browser's fetch: only http and https, no redirects, the same
// time-out and size cap per request as on the desktop. The page's event loop answers
// between frames; answers wait in a queue for the input phase, as the desktop's do.
class FetchHttpClient : public HttpClient {
 public:
  FetchHttpClient();
  ~FetchHttpClient() override;
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  void get(const std::string& url, const Limits& limits, Done done) override;
  void deliver() override;

  // Called by the page when a fetch ends (also for its failures).
  void finish(int id, HttpResponse response);
  static FetchHttpClient* active();

 private:
  struct Job {
    Done done;
    HttpResponse response;
  };
  int nextId_ = 1;
  std::map<int, Done> waiting_;
  std::deque<Job> finished_;
};
