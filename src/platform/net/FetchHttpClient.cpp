/*
 * Hands GETs to the browser's fetch and matches the answers to their callbacks by number. get
 * files the callback under a new id and starts the script, which later calls the exported function
 * below; that finds the client through current, and finish moves callback and answer to the queue
 * deliver empties. Callbacks therefore run from deliver, even for an address refused at once.
 */
#include "platform/net/FetchHttpClient.h"

#include <emscripten.h>

#include <string>

namespace {

// The script knows only an id, so the client is found here; while it is null, late answers are
// dropped.
FetchHttpClient* current = nullptr;

// Searching backwards from position 0 can match only at the very start; the comparison is
// case-sensitive.
bool isHttpAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

// The body is read piece by piece and given up past the cap, so a large answer costs no
// more than the cap; a redirect counts as a failure, as curl is told on the desktop.
EM_JS(void, boulevard_fetch_start, (int id, const char* url, double timeoutMs, double maxBytes), {
  const address = UTF8ToString(url);
  const done = (ok, status, body, error) => {
    const bytes = lengthBytesUTF8(body) + 1, text = _malloc(bytes);
    stringToUTF8(body, text, bytes);
    const why = lengthBytesUTF8(error) + 1, reason = _malloc(why);
    stringToUTF8(error, reason, why);
    _boulevard_fetch_done(id, ok ? 1 : 0, status, text, reason);
    _free(text);
    _free(reason);
  };
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  (async () => {
    let status = 0;
    try {
      // If fetch itself fails, as on a redirect, status stays 0. One abort signal serves both the
      // time-out and the cap.
      const answer = await fetch(address, {redirect: 'error', signal: abort.signal, cache: 'no-store'});
      status = answer.status;
      const reader = answer.body.getReader();
      const parts = [];
      let size = 0;
      for (;;) {
        const {value, done: end} = await reader.read();
        if (end) break;
        size += value.length;
        // Counted before it is kept: with a cap of 1000, pieces of 600 and 500 stop here at 1100
        // and the second is not stored.
        if (size > maxBytes) {
          abort.abort();
          throw new RangeError('the answer is larger than ' + maxBytes + ' bytes');
        }
        parts.push(value);
      }
      // Joined before decoding, so a UTF-8 character split between two pieces comes out whole.
      const all = new Uint8Array(size);
      let at = 0;
      for (const p of parts) { all.set(p, at); at += p.length; }
      const body = new TextDecoder().decode(all);
      if (status < 200 || status >= 300) done(false, status, "", 'HTTP status ' + status);
      else done(true, status, body, "");
    } catch (e) {
      // RangeError is tested first: passing the cap also aborts the signal and would otherwise be
      // reported as a time-out.
      const why = e instanceof RangeError ? e.message : abort.signal.aborted ? 'Timeout was reached' : String(e.message || e);
      done(false, status, "", why);
    } finally {
      clearTimeout(timer);
    }
  })();
});

// The script frees both texts right after this call, so they are copied into the response.
extern "C" EMSCRIPTEN_KEEPALIVE void boulevard_fetch_done(int id, int ok, int status, const char* body, const char* error) {
  if (!current) return;
  HttpResponse r;
  r.ok = ok != 0;
  r.status = status;
  r.body = body;
  r.error = error;
  current->finish(id, std::move(r));
}

FetchHttpClient::FetchHttpClient() { current = this; }

FetchHttpClient::~FetchHttpClient() {
  if (current == this) current = nullptr;
}

FetchHttpClient* FetchHttpClient::active() { return current; }

void FetchHttpClient::get(const std::string& url, const Limits& limits, Done done) {
  if (!isHttpAddress(url)) {
    HttpResponse r;
    r.error = "only http and https addresses are fetched";
    // Queued like a finished fetch, so the caller's callback does not run inside get.
    finished_.push_back({std::move(done), std::move(r)});
    return;
  }
  const int id = nextId_++;
  // Stored before the start, so the answer finds its callback.
  waiting_[id] = std::move(done);
  boulevard_fetch_start(id, url.c_str(), limits.timeoutSeconds * 1000.0, static_cast<double>(limits.maxBytes));
}

void FetchHttpClient::finish(int id, HttpResponse response) {
  auto it = waiting_.find(id);
  if (it == waiting_.end()) return;
  finished_.push_back({std::move(it->second), std::move(response)});
  waiting_.erase(it);
}

void FetchHttpClient::deliver() {
  while (!finished_.empty()) {
    // Taken off the queue before the call, because the callback may call get and add to it; a
    // refused address added that way is delivered in this same loop.
    Job job = std::move(finished_.front());
    finished_.pop_front();
    job.done(job.response);
  }
}
