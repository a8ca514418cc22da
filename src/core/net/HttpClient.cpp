/*
 * Routes each request to the installed client; without one, its callback waits in a queue that
 * deliverAll() answers with an error.
 */
#include "core/net/HttpClient.h"

#include <utility>
#include <vector>

namespace {
std::unique_ptr<HttpClient>& slot() {
  static std::unique_ptr<HttpClient> c;
  return c;
}
std::vector<HttpClient::Done>& unanswered() {
  static std::vector<HttpClient::Done> pending;
  return pending;
}
long made = 0;
}  // namespace

void HttpClient::install(std::unique_ptr<HttpClient> client) { slot() = std::move(client); }

HttpClient* HttpClient::installed() { return slot().get(); }

void HttpClient::request(const std::string& url, const Limits& limits, Done done) {
  ++made;
  if (HttpClient* c = installed())
    c->get(url, limits, std::move(done));
  else
    unanswered().push_back(std::move(done));
}

void HttpClient::deliverAll() {
  if (HttpClient* c = installed()) c->deliver();
  // Callbacks queued before a client was installed still get their failure here; they are not
  // passed on to it.
  if (unanswered().empty()) return;
  // The queue is swapped out first because a callback may call request() again: its entry then
  // waits for the next deliverAll() instead of growing the vector being looped over.
  std::vector<Done> due;
  due.swap(unanswered());
  HttpResponse none;
  none.error = "no network client in this build";
  for (Done& d : due) d(none);
}

long HttpClient::requestsMade() { return made; }
