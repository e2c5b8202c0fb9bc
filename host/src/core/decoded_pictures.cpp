/*
 * Keeps pictures by digest and their decodes by digest and reduction, and does the heavy work on a
 * pool of threads. keep stores the source bytes; decode then answers from the kept decodes, joins
 * a decode already under way or starts one, and finish_decode stores the result and answers
 * everyone waiting. One mutex guards all of that state, while hashing, decoding and callbacks run
 * outside it.
 */
#include "decoded_pictures.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "codec.h"

namespace tarvo_slidora {

namespace {

std::size_t pool_size(std::size_t asked) {
  if (asked) return asked;
  // hardware_concurrency may answer 0 when the count is unknown, and the minimum of two covers
  // that.
  return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

void put32(std::string& into, std::size_t at, std::uint32_t value) {
  // Lowest byte first, whatever the machine's own order: 640 is written as 80 02 00 00.
  for (int shift = 0; shift < 32; shift += 8) into[at++] = static_cast<char>(value >> shift & 0xFF);
}

DecodedPictures::Packed packed(const pictures::DecodedPicture& decoded, pictures::PictureSize natural) {
  auto body = std::make_shared<std::string>(kDecodeHeadBytes + decoded.rgba.size(), '\0');
  put32(*body, 0, static_cast<std::uint32_t>(decoded.size.width));
  put32(*body, 4, static_cast<std::uint32_t>(decoded.size.height));
  put32(*body, 8, static_cast<std::uint32_t>(natural.width));
  put32(*body, 12, static_cast<std::uint32_t>(natural.height));
  std::memcpy(body->data() + kDecodeHeadBytes, decoded.rgba.data(), decoded.rgba.size());
  return body;
}

template <typename Kept, typename Key>
void touch(Kept& kept, const Key& key) {
  auto& entry = kept.entries.at(key);
  // splice moves the list node without copying it, so the iterator stored in the entry stays
  // valid. The key must be present, and the caller holds the mutex.
  kept.use.splice(kept.use.end(), kept.use, entry.second);
}

// Adds `value` of `size` bytes under `key` and lets the least recently used others go while the
// entries hold more than `limit` bytes; the new one stays whatever its size.
template <typename Kept, typename Key, typename Value, typename SizeOf>
void add(Kept& kept, const Key& key, Value value, std::size_t limit, SizeOf size_of) {
  // The key must not be present yet: emplace would then leave the old entry while the list and the
  // byte count had already grown.
  kept.use.push_back(key);
  kept.bytes += size_of(value);
  kept.entries.emplace(key, std::make_pair(std::move(value), std::prev(kept.use.end())));
  // The new key is at the back, so it reaches the front only when it is alone. With a limit of
  // 100, adding 50 to entries of 60 and 30 drops the 60 and stops at 80.
  while (kept.bytes > limit && kept.use.front() != key) {
    auto oldest = kept.entries.find(kept.use.front());
    kept.bytes -= size_of(oldest->second.first);
    kept.entries.erase(oldest);
    kept.use.pop_front();
  }
}

}  // namespace

DecodedPictures::DecodedPictures(PictureDecodeLimits limits) : limits_(limits), pool_(pool_size(limits.threads)) {}

void DecodedPictures::keep(std::string bytes, Digested done) {
  // The bytes sit behind a shared pointer so that the task stays copyable and the kept source can
  // share them without a copy.
  pool_.post([this, bytes = std::make_shared<const std::string>(std::move(bytes)), done = std::move(done)] {
    auto head = pictures::read_picture_head(*bytes);
    if (!head) return done(Error{head.error()});
    const Sha256 sum = sha256_of(*bytes);
    std::string digest = hex_of(std::string_view(reinterpret_cast<const char*>(sum.data()), sum.size()));
    {
      std::lock_guard<std::mutex> guard(mutex_);
      auto& sources = state_.sources;
      // The same bytes handed in again only count as a fresh use.
      if (sources.entries.count(digest)) {
        touch(sources, digest);
      } else {
        add(sources, digest, Source{bytes, head.value()}, limits_.source_bytes, [](const Source& source) { return source.bytes->size(); });
      }
    }
    done(KeptPicture{std::move(digest), head.value().shown()});
  });
}

void DecodedPictures::decode(const std::string& digest, pictures::PictureSize cover, Decoded done) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto source = state_.sources.entries.find(digest);
  if (source == state_.sources.entries.end()) {
    // Unlocked before the callback, which may call back into this object; the mutex cannot be
    // locked twice by one thread.
    lock.unlock();
    return done(Error{kPictureNotHeld});
  }
  touch(state_.sources, digest);
  // This copy shares the bytes, so they outlive the source's removal while the decode is still to
  // run.
  const Source picture = source->second.first;
  // Keyed by the reduction and not by the size asked for, so different sizes that lead to one
  // reduction share a decode.
  const DecodeKey key{digest, pictures::covering_reduction(picture.head, cover)};
  if (const auto kept = state_.decodes.entries.find(key); kept != state_.decodes.entries.end()) {
    touch(state_.decodes, key);
    const Packed answer = kept->second.first;
    lock.unlock();
    return done(answer);
  }
  auto& waiting = state_.waiting[key];
  waiting.push_back(std::move(done));
  // Only the first to ask starts the decode; later ones are answered from the same list.
  if (waiting.size() > 1) return;
  lock.unlock();
  pool_.post([this, key, picture] {
    auto decoded = pictures::decode_picture(*picture.bytes, key.second);
    finish_decode(key, decoded ? Result<Packed>(packed(decoded.value(), picture.head.shown())) : Result<Packed>(Error{decoded.error()}));
  });
}

void DecodedPictures::finish_decode(const DecodeKey& key, Result<Packed> answer) {
  std::vector<Decoded> waiting;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The list is taken and the decode stored under one lock, so a new request finds either the
    // list or the result. A failure is not kept, so the next request decodes again.
    waiting = std::move(state_.waiting[key]);
    state_.waiting.erase(key);
    if (answer) add(state_.decodes, key, answer.value(), limits_.decoded_bytes, [](const Packed& body) { return body->size(); });
  }
  for (auto& done : waiting) done(answer);
}

}  // namespace tarvo_slidora
