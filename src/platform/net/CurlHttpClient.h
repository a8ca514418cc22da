#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "core/net/HttpClient.h"

// HTTP GETs with curl on one worker thread: only http and https, no redirects, a
// time-out and a size cap per request. Answers wait in a queue for the game thread.
class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void get(const std::string& url, const Limits& limits, Done done) override;
  void deliver() override;

 private:
  struct Job {
    std::string url;
    Limits limits;
    Done done;
    HttpResponse response;
  };
  void work();
  HttpResponse fetch(const Job& job);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<Job>> waiting_, finished_;
  std::deque<std::unique_ptr<Job>> delivering_;  // main thread only: the jobs being handed back
  bool stopping_ = false;
  std::thread worker_;
};
