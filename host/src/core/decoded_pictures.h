// The pictures pages hand the host to decode, kept by the SHA-256 of their bytes, and their decodes,
// kept by picture and size, each bounded in bytes (the least recently used go first). A decode runs
// on a pool of threads, so the pictures of a slide decode on several cores at once; each size of a
// picture is decoded once, however many ask for it meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "picture_decoder.h"
#include "result.h"
#include "task_runtime.h"

namespace tarvo_slidora {

inline constexpr const char* kPictureNotHeld = "The picture is no longer held.";
// The head of a decode as the page road answers it: four little-endian 32-bit numbers (the width and
// height of the pixels, then the picture's own shown width and height), then the pixels.
inline constexpr std::size_t kDecodeHeadBytes = 16;

struct PictureDecodeLimits {
  std::size_t source_bytes = 256ull << 20;
  std::size_t decoded_bytes = 256ull << 20;
  std::size_t threads = 0;  // 0: one per core
};

// A picture kept: the SHA-256 of its bytes (lower-case hexadecimal) and its size as shown.
struct KeptPicture {
  std::string digest;
  pictures::PictureSize shown;
};

class DecodedPictures {
 public:
  // A decode as the page road answers it (see kDecodeHeadBytes), shared by everyone who asks.
  using Packed = std::shared_ptr<const std::string>;
  using Digested = std::function<void(Result<KeptPicture>)>;
  using Decoded = std::function<void(Result<Packed>)>;

  DecodedPictures() : DecodedPictures(PictureDecodeLimits{}) {}
  explicit DecodedPictures(PictureDecodeLimits limits);
  DecodedPictures(const DecodedPictures&) = delete;
  DecodedPictures& operator=(const DecodedPictures&) = delete;

  // Keeps a picture's bytes and answers what it is, or why the bytes are no picture; on a thread of
  // the pool.
  void keep(std::string bytes, Digested done);
  // The kept picture `digest` at the smallest reduction whose pixels cover `cover` (shown pixels; none
  // asks for the whole picture); kPictureNotHeld when it was never kept or has been let go. Answered at
  // once when that size is kept, else on a thread of the pool once it is decoded.
  void decode(const std::string& digest, pictures::PictureSize cover, Decoded done);

 private:
  struct Source {
    std::shared_ptr<const std::string> bytes;
    pictures::PictureHead head;
  };
  using DecodeKey = std::pair<std::string, int>;
  // Entries by key, with the order of their use (the front is the least recently used).
  template <typename Key, typename Value>
  struct Kept {
    std::map<Key, std::pair<Value, typename std::list<Key>::iterator>> entries;
    std::list<Key> use;
    std::size_t bytes = 0;
  };
  struct State {
    Kept<std::string, Source> sources;
    Kept<DecodeKey, Packed> decodes;
    std::map<DecodeKey, std::vector<Decoded>> waiting;
  };

  void finish_decode(const DecodeKey& key, Result<Packed> answer);

  PictureDecodeLimits limits_;
  std::mutex mutex_;
  State state_;
  // Last, so its threads stop (finishing what they hold) before the state they use goes.
  ThreadPool pool_;
};

}  // namespace tarvo_slidora
