/*
 * Keeps one process-wide table, sorted by name, whose entries start as a finished clip or as a
 * generator that the first lookup turns into one.
 */
#include "core/audio/SoundBank.h"

#include <cstdio>
#include <map>

namespace {

struct Entry {
  SoundClipPtr clip;
  SoundBank::Generator generator;
};

// std::less<> lets find take a string_view without building a string, and the local static is
// created on first use, so clips can be registered during static initialisation.
std::map<std::string, Entry, std::less<>>& entries() {
  static std::map<std::string, Entry, std::less<>> map;
  return map;
}

}  // namespace

void SoundBank::add(SoundClipPtr clip) {
  if (!clip) return;
  entries()[clip->name()] = Entry{clip, nullptr};
}

void SoundBank::addGenerated(const std::string& name, Generator generator) {
  entries()[name] = Entry{nullptr, std::move(generator)};
}

bool SoundBank::has(std::string_view name) { return entries().find(name) != entries().end(); }

SoundClipPtr SoundBank::get(std::string_view name) {
  auto it = entries().find(name);
  if (it == entries().end()) {
    std::fprintf(stderr, "boulevard: no sound named \"%.*s\"\n", static_cast<int>(name.size()), name.data());
    return nullptr;
  }
  Entry& e = it->second;
  if (!e.clip && e.generator) {
    e.clip = e.generator();
    if (!e.clip) std::fprintf(stderr, "boulevard: the sound \"%s\" could not be made\n", it->first.c_str());
    // Dropped even when it returned null: it is not retried, and later calls give null without a
    // message.
    e.generator = nullptr;
  }
  return e.clip;
}

std::vector<std::string> SoundBank::names() {
  std::vector<std::string> out;
  for (auto& [name, e] : entries()) out.push_back(name);
  return out;
}

void SoundBank::clear() { entries().clear(); }
