/*
 * Checks a project package held in memory and unpacks or fingerprints single entries of it.
 * read_project_archive lets libzip judge the archive, then applies its own rules on names, methods
 * and sizes before it reads any content. When libzip refuses, reader_text turns the error code
 * into a sentence, and for damage it walks the raw directory a second time to name the faulty
 * entry. That same walk, central_directory, also serves stored_entry_digests, which works without
 * libzip. inflate_entry handles one bare deflate stream that comes with its declared size.
 */
#include "project_archive.h"

#include <zip.h>
#include <zlib.h>

#include <limits>
#include <memory>
#include <set>

#include "application.h"
#include "byte_transfers.h"
#include "codec.h"
#include "dispatcher.h"
#include "json_nesting.h"

namespace tarvo_slidora {

namespace {

constexpr const char* kEntryTooLarge = "The project archive entry is too large.";
constexpr const char* kInvalidName = "Invalid package entry name.";
constexpr const char* kInvalidPackage = "Invalid Tarvo Slidora project package.";

// The reader's faults keep its three prefixes; what follows each is the sentence the pages' own reader
// gives for the same damage, so a student sees one wording whichever side found it.
constexpr const char* kInvalidArchive = "invalid Zip archive: ";
constexpr const char* kUnsupportedArchive = "unsupported Zip archive: ";

// Builds the number from its highest byte down: bytes 34 12 (hex) with width 2 give 0x12, then
// 0x1234. A position past the end counts as zero instead of failing, so callers can probe damaged
// offsets freely; they must check a signature or a range before they rely on the result. Width is
// at most 4.
std::uint32_t little_endian(std::string_view bytes, std::uint64_t at, int width) {
  std::uint32_t value = 0;
  for (int index = width - 1; index >= 0; --index) {
    const std::uint64_t position = at + static_cast<std::uint64_t>(index);
    value = (value << 8) | (position < bytes.size() ? static_cast<unsigned char>(bytes[position]) : 0u);
  }
  return value;
}

// One central record as written, with the name in raw bytes. The file's 32-bit sizes and offset
// are widened to 64 bits, so adding header and name lengths to them cannot wrap.
struct DirectoryEntry {
  std::string name;
  std::uint32_t flags = 0, method = 0, crc = 0;
  std::uint64_t compressed_size = 0, size = 0, local_offset = 0;
};

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint64_t kLocalHeader = 30;

// The central directory as the pages' reader walks it: the end record nearest the end, then one record
// after another from the offset it gives (bytes past the end read as zeros).
Result<std::vector<DirectoryEntry>> central_directory(std::string_view bytes) {
  constexpr std::uint32_t kEndSignature = 0x06054b50, kCentralSignature = 0x02014b50;
  constexpr std::uint64_t kEndRecord = 22, kCentralHeader = 46, kEndSearch = 65536 + kEndRecord;
  if (bytes.size() < kEndRecord) return Error{"Invalid ZIP package."};
  // The search starts at the last place a whole end record fits and goes backwards, leaving room
  // for a trailing comment. For 100000 bytes it runs from 99978 down to 34442; for 100 bytes, from
  // 78 down to 0.
  std::uint64_t end = bytes.size() - kEndRecord;
  const std::uint64_t first = bytes.size() > kEndSearch ? bytes.size() - kEndSearch : 0;
  while (little_endian(bytes, end, 4) != kEndSignature) {
    if (end == first) return Error{"Invalid ZIP package."};
    --end;
  }
  const std::uint32_t count = little_endian(bytes, end + 10, 2);
  std::uint64_t position = little_endian(bytes, end + 16, 4);
  std::vector<DirectoryEntry> entries;
  for (std::uint32_t index = 0; index < count; ++index) {
    // This check also ends the walk when the count claims too many records: past the end the
    // signature reads as zero and does not match.
    if (little_endian(bytes, position, 4) != kCentralSignature) return Error{"Damaged ZIP directory."};
    DirectoryEntry entry;
    entry.flags = little_endian(bytes, position + 8, 2);
    entry.method = little_endian(bytes, position + 10, 2);
    entry.crc = little_endian(bytes, position + 16, 4);
    entry.compressed_size = little_endian(bytes, position + 20, 4);
    entry.size = little_endian(bytes, position + 24, 4);
    entry.local_offset = little_endian(bytes, position + 42, 4);
    const std::uint64_t name_length = little_endian(bytes, position + 28, 2);
    const std::uint64_t name_start = position + kCentralHeader;
    // substr throws when its start lies past the end, hence the test. A name that runs over the
    // end is cut short, which damage_of later notices as a name that differs from the local
    // header's.
    if (name_start < bytes.size()) entry.name = std::string(bytes.substr(name_start, name_length));
    // The next record follows the fixed part, the name, the extra field and the comment, whose
    // lengths are at 28, 30 and 32.
    position = name_start + name_length + little_endian(bytes, position + 30, 2) + little_endian(bytes, position + 32, 2);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The local header has its own name and extra lengths, and its extra field may differ from the
// central one, so the start must be worked out from here. With local_offset 0, a 13-byte name and
// no extra field the data begin at 30 + 13 + 0 = 43. The result may lie past the end, so callers
// compare it with the size first.
std::uint64_t data_start(std::string_view bytes, const DirectoryEntry& entry) {
  return entry.local_offset + kLocalHeader + little_endian(bytes, entry.local_offset + 26, 2) +
         little_endian(bytes, entry.local_offset + 28, 2);
}

// The same rules and sentences the pages apply to entry names: no empty name, no NUL, no ".." segment.
Result<std::string> normalised_name(std::string_view name) {
  std::string text(name);
  // Backslashes become slashes before the split, so a ".." written between backslashes is caught
  // as well.
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  if (text.find('\0') != std::string::npos) return Error{kInvalidName};
  std::string normalised;
  std::size_t start = 0;
  // The bound is inclusive so that the piece after a last slash is looked at too: for "a/" start
  // becomes 2, the piece is empty and the loop stops. Empty and "." pieces are dropped, so
  // "a\.//b/" becomes "a/b".
  while (start <= text.size()) {
    const auto slash = text.find('/', start);
    const std::string segment = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (segment == "..") return Error{"Unsafe package entry path."};
    if (!segment.empty() && segment != ".") normalised += (normalised.empty() ? "" : "/") + segment;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Names such as "", "/" or "./" have no piece left and are refused here.
  if (normalised.empty()) return Error{kInvalidName};
  return normalised;
}

// Names the damage the general reader refused without saying where: the directory, or the first entry
// whose local header is missing or disagrees with its central record, or whose bytes run past the end.
std::string damage_of(std::string_view bytes) {
  auto directory = central_directory(bytes);
  if (!directory) return kInvalidArchive + directory.error();
  std::vector<std::string> names;
  // All names are checked before any header, so a bad name is reported ahead of damage in an
  // earlier entry. Its sentence goes out without the archive prefix.
  for (const auto& entry : directory.value()) {
    auto normalised = normalised_name(entry.name);
    if (!normalised) return normalised.error();
    names.push_back(normalised.value());
  }
  for (std::size_t index = 0; index < names.size(); ++index) {
    const auto& entry = directory.value()[index];
    const std::uint64_t at = entry.local_offset;
    const bool sizes_follow = entry.flags & 0x0008;  // a data descriptor carries them after the data
    const std::uint64_t local_name_length = little_endian(bytes, at + 26, 2);
    // The order of the tests matters: the range test stands before substr, which would throw on a
    // start past the end. Checksum and sizes are compared only when no data descriptor follows,
    // since the local header need not carry them then.
    const bool header_agrees =
        little_endian(bytes, at, 4) == kLocalSignature && little_endian(bytes, at + 8, 2) == entry.method &&
        local_name_length == entry.name.size() && at + kLocalHeader + local_name_length <= bytes.size() &&
        bytes.substr(at + kLocalHeader, local_name_length) == entry.name &&
        (sizes_follow || (little_endian(bytes, at + 14, 4) == entry.crc && little_endian(bytes, at + 18, 4) == entry.compressed_size &&
                          little_endian(bytes, at + 22, 4) == entry.size));
    if (!header_agrees) return kInvalidArchive + std::string("Damaged ZIP local header: ") + names[index];
    const std::uint64_t start = data_start(bytes, entry);
    // The start is tested first so that the subtraction cannot wrap below zero. With 100 bytes and
    // a start at 80, an entry of 50 compressed bytes is truncated, as only 20 remain.
    if (start > bytes.size() || entry.compressed_size > bytes.size() - start) {
      return kInvalidArchive + std::string("Truncated ZIP entry: ") + names[index];
    }
  }
  // The walk found nothing to blame, yet the reader refused the archive, so the general sentence
  // stands.
  return kInvalidArchive + std::string("Damaged ZIP directory.");
}

// The first name that occurs twice in the directory, as the reader compares them (raw bytes).
std::string duplicate_of(std::string_view bytes) {
  auto directory = central_directory(bytes);
  if (!directory) return damage_of(bytes);
  std::set<std::string> names;
  for (const auto& entry : directory.value()) {
    // insert reports false for a name already in the set. If no raw name repeats, the function
    // falls back to damage_of.
    if (names.insert(entry.name).second) continue;
    auto normalised = normalised_name(entry.name);
    return normalised ? "Duplicate package entry: " + normalised.value() : normalised.error();
  }
  return damage_of(bytes);
}

// Takes a libzip error code and the same bytes the archive was opened from, since some answers
// need another look at the directory.
std::string reader_text(int code, std::string_view bytes) {
  switch (code) {
    case ZIP_ER_EXISTS:
      return duplicate_of(bytes);
    case ZIP_ER_MULTIDISK:
      return kUnsupportedArchive + std::string("ZIP archives spread over several disks are unsupported.");
    case ZIP_ER_COMPNOTSUPP:
      return kUnsupportedArchive + std::string("Unsupported ZIP compression.");
    case ZIP_ER_ENCRNOTSUPP:
      return kUnsupportedArchive + std::string("Encrypted packages are unsupported.");
    case ZIP_ER_MEMORY:
      return "i/o error: There is not enough memory to read the archive.";
    default:
      // The reader says little of where (it takes a directory it cannot follow for no archive at all),
      // and with the bytes in memory a failed read or seek is a record pointing outside them.
      return damage_of(bytes);
  }
}

// Discarding closes the archive without writing anything back and frees the source it took over.
struct ArchiveClose {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Streams one entry through the nesting scan; false only when it nests too deeply. An entry that
// cannot be read (a size or checksum that lies) is judged by the entry checks that follow, which name
// its damage.
bool entry_nesting_within(zip_t* archive, const char* name) {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(archive, name, ZIP_FL_ENC_RAW), zip_fclose);
  if (!file) return true;
  // The scan keeps its state between calls to feed, so the entry is never held whole in memory,
  // only one buffer at a time.
  JsonNestingScan scan(kJsonNestingLimit);
  char buffer[1 << 16];
  for (;;) {
    const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
    if (read < 0) return true;
    if (read == 0) return true;
    if (!scan.feed(std::string_view(buffer, static_cast<std::size_t>(read)))) return false;
  }
}

}  // namespace

// The checks run from cheap to costly: total size, the reader's own consistency check, each
// entry's record, the required documents, and last the nesting scan, the only step here that
// inflates entries. The bytes must stay in place throughout, because the source refers to them
// without a copy.
Status read_project_archive(std::string_view bytes) {
  if (bytes.size() > kArchiveLimit) return Error{"The file exceeds 256 MB."};
  // Too short for an end record: libzip would take it for a new, empty archive.
  if (bytes.size() < 22) return Error{damage_of(bytes)};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.empty() ? "" : bytes.data(), bytes.size(), 0, &error);
  if (!source) return Error{reader_text(zip_error_code_zip(&error), bytes)};
  // On success the archive owns the source; on failure the caller still does, which is why the
  // branch below frees it. The code is read before zip_error_fini clears the error.
  std::unique_ptr<zip_t, ArchiveClose> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) {
    zip_source_free(source);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    return Error{reader_text(code, bytes)};
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0) return Error{damage_of(bytes)};
  if (static_cast<std::uint64_t>(count) > kArchiveEntryCountLimit) return Error{"The project archive contains too many entries."};

  std::set<std::string> names;
  std::uint64_t total = 0;
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &stat) != 0) {
      return Error{reader_text(zip_error_code_zip(zip_get_error(archive.get())), bytes)};
    }
    if (!(stat.valid & ZIP_STAT_NAME)) return Error{kInvalidName};
    auto normalised = normalised_name(stat.name);
    if (!normalised) return Error{normalised.error()};
    // Compares cleaned names, which is stricter than the reader's raw comparison: "a/b" and "a//b"
    // pass there as two entries but collide here.
    if (!names.insert(normalised.value()).second) return Error{"Duplicate package entry: " + normalised.value()};
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
      return Error{reader_text(ZIP_ER_ENCRNOTSUPP, bytes)};
    }
    if (!(stat.valid & ZIP_STAT_COMP_METHOD) || (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE)) {
      return Error{reader_text(ZIP_ER_COMPNOTSUPP, bytes)};
    }
    // The sum stops at the largest value instead of wrapping. With 100 so far and a declared size
    // of 2^64 - 1, plain addition would give 99 and pass the limit; this way it is refused. The
    // sizes are the declared ones, so nothing is inflated to reach this verdict.
    total = stat.size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                           : total + stat.size;
    if (total > kArchiveLimit) return Error{"The expanded archive is too large."};
  }
  constexpr const char* kDocuments[] = {"manifest.json", "presentation.json", "creation-evidence.json"};
  for (const char* required : kDocuments) {
    // The raw name must match exactly: an entry called "./manifest.json" passes the name rules
    // above but still counts as missing.
    if (zip_name_locate(archive.get(), required, ZIP_FL_ENC_RAW) < 0) {
      return Error{std::string("Tarvo Slidora project is missing ") + required};
    }
  }
  for (const char* document : kDocuments) {
    if (!entry_nesting_within(archive.get(), document)) return Error{kInvalidPackage};
  }
  return ok_status();
}

// Hashes the entries whose bytes lie in the package as they are, so start and length point
// straight into the given bytes. Compressed, encrypted, short or out-of-range entries are left out
// without an error, and an unreadable directory gives an empty list.
std::vector<RangeDigest> stored_entry_digests(std::string_view bytes, std::uint64_t min_length) {
  std::vector<RangeDigest> digests;
  auto directory = central_directory(bytes);
  if (!directory) return digests;
  for (const auto& entry : directory.value()) {
    const std::uint64_t length = entry.compressed_size;
    if (entry.method != 0 || (entry.flags & 1) || length < min_length || little_endian(bytes, entry.local_offset, 4) != kLocalSignature) continue;
    const std::uint64_t start = data_start(bytes, entry);
    if (start > bytes.size() || length > bytes.size() - start) continue;
    const Sha256 digest = sha256_of(bytes.substr(start, length));
    digests.push_back({start, length, hex_of(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()))});
  }
  return digests;
}

nlohmann::json range_digests_json(const std::vector<RangeDigest>& digests) {
  // Starting from an array makes an empty list come out as [] and not as null.
  auto list = nlohmann::json::array();
  for (const auto& digest : digests) list.push_back({{"offset", digest.offset}, {"length", digest.length}, {"sha256", digest.sha256}});
  return list;
}

// Inflates one entry's data and insists on exactly the declared size. Output grows in steps of at
// most 1 MiB, so a large declared size costs no memory until the stream really yields that much.
Result<std::string> inflate_entry(std::string_view stream, std::uint64_t size) {
  z_stream inflater{};
  // Negative window bits tell zlib to expect raw deflate data, as ZIP stores it, with no zlib
  // header or trailer; 15 allows the largest window.
  if (inflateInit2(&inflater, -15) != Z_OK) return Error{"corrupt deflate stream"};
  std::string out;
  const std::uint64_t cap = size + 1;  // never produce more than one byte past the declared size
  inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  inflater.avail_in = static_cast<uInt>(stream.size());
  int status = Z_OK;
  while (out.size() < cap) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(cap - out.size(), 1u << 20));
    const std::size_t before = out.size();
    out.resize(before + chunk);
    inflater.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    inflater.avail_out = static_cast<uInt>(chunk);
    status = inflate(&inflater, Z_NO_FLUSH);
    // Cuts off the part of the chunk that inflate left unwritten, so out.size() is the true count
    // for the loop test and the final check.
    out.resize(before + chunk - inflater.avail_out);
    if (status == Z_STREAM_END) break;
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
      inflateEnd(&inflater);
      return Error{"corrupt deflate stream"};
    }
    if (status == Z_BUF_ERROR || (inflater.avail_in == 0 && inflater.avail_out != 0)) break;  // the stream was cut off
  }
  inflateEnd(&inflater);
  // The one spare byte in the cap makes an overlong stream visible: with size 10 a stream of 1000
  // bytes stops at 11 and fails here, as does one that ends after 7.
  if (out.size() != size) return Error{"Damaged archive entry size."};
  return out;
}

Result<nlohmann::json> decompress_package_entry(CommandContext& context) {
  const std::uint64_t size = context.args.number("size");
  const std::string& encoded = context.args.text("encoded");
  const auto encoded_token = context.args.optional_text("encodedToken");
  auto& transfers = context.app.states.editor.byte_transfers;
  // Refused before the stream is fetched or any output is allocated.
  if (size > kEntryLimit || encoded.size() > kBase64Limit) return Error{kEntryTooLarge};
  auto stream = bytes_of_call(transfers, context.label, encoded, encoded_token);
  if (!stream) return Error{stream.error()};
  auto inflated = inflate_entry(stream.value(), size);
  if (!inflated) return Error{inflated.error()};
  return bytes_answer(transfers, context.label, context.args.optional_flag("bytesByToken"), std::move(inflated.value()), "entryToken");
}

}  // namespace tarvo_slidora
