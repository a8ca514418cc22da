/*
 * Runs GETs one after another on a worker thread, where curl may block, and calls their callbacks
 * on the thread that calls deliver. Each job has one owner at a time as it moves from waiting_
 * through the worker to finished_ and delivering_, so the mutex guards just the hand-overs, and
 * neither a transfer nor a callback holds it. Shutting down takes two flags: stopping_ ends the
 * worker's wait, quitting breaks off a running transfer.
 */
#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <string>

namespace {

struct Transfer {
  std::string* body;
  std::size_t maxBytes;
  bool tooBig = false;
  const std::atomic<bool>* stopping;
};

// Curl calls this for each piece. With a cap of 1000 and 900 bytes held, a piece of 200 is refused
// whole, so the body never grows past the cap.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t.body->size() + n > t.maxBytes) {
    t.tooBig = true;
    return 0;  // aborts the transfer
  }
  t.body->append(data, n);
  return n;
}

// Any answer but zero makes curl abort the transfer.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

// Atomic because curl's callback reads it on the worker without the mutex.
std::atomic<bool> quitting{false};

}  // namespace

CurlHttpClient::CurlHttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  quitting = false;
  worker_ = std::thread([this] { work(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    // Set under the lock, so the worker cannot miss the wake-up between testing the flag and
    // falling asleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  quitting = true;  // a transfer under way gives up at its next progress call
  wake_.notify_all();
  // Curl's global state may go only after the worker has ended.
  worker_.join();
  curl_global_cleanup();
}

void CurlHttpClient::get(const std::string& url, const Limits& limits, Done done) {
  auto job = std::make_unique<Job>();
  job->url = url;
  job->limits = limits;
  job->done = std::move(done);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void CurlHttpClient::deliver() {
  // Called every frame; most frames nothing has finished, and the hand-over list is a
  // member, so a frame with nothing to hand over makes nothing.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_.empty()) return;
    // Swapped out so the callbacks run unlocked; one that calls get would otherwise deadlock on
    // the mutex.
    delivering_.swap(finished_);
  }
  for (auto& job : delivering_) job->done(job->response);
  delivering_.clear();
}

void CurlHttpClient::work() {
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      // Tested before the queue is read: at shutdown, waiting jobs are not started and their
      // callbacks are not called.
      if (stopping_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
    }
    job->response = fetch(*job);
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(std::move(job));
  }
}

HttpResponse CurlHttpClient::fetch(const Job& job) {
  HttpResponse r;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "curl could not start";
    return r;
  }
  Transfer t{&r.body, job.limits.maxBytes, false, &quitting};
  // Whole milliseconds: 2.5 seconds become 2500.
  const long timeoutMs = static_cast<long>(job.limits.timeoutSeconds * 1000.0);
  curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A 301 is then an ordinary answer and ends below as an error with its status.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for time-outs, which do not mix with threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Without this curl never calls the progress function, and quitting would go unnoticed.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  // Refuses early when the server declares too large a size; collect catches answers that declare
  // none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBytes));
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_cleanup(curl);
  // Comes first because the abort in collect also gives a curl error, which would read as a failed
  // write.
  if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
    r.body.clear();
    r.error = "the answer is larger than " + std::to_string(job.limits.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    r.body.clear();
    r.error = curl_easy_strerror(code);
  } else if (r.status < 200 || r.status >= 300) {
    r.body.clear();
    r.error = "HTTP status " + std::to_string(r.status);
  } else {
    r.ok = true;
  }
  return r;
}
