// Slide paintings kept for a while after a picture export, deflated, by what was painted (the markup,
// its size and scale): the same slides exported again in another format, as an export of PNG then
// JPEG does, are encoded from the kept paintings instead of laid out and painted again.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace tarvo_slidora {

struct Application;

namespace painted_frames {

// How long paintings are kept after they were painted, and how many deflated bytes at most.
inline constexpr std::chrono::seconds kKeptFor{60};
inline constexpr std::size_t kMaxKeptBytes = 64 * 1048576;

// The key of a painting: a digest of the markup with the numbers that size it.
std::string key_of(std::string_view html, std::uint32_t width, std::uint32_t height, std::uint32_t percent,
                   std::uint32_t count);

std::string deflate_pixels(const std::vector<std::uint8_t>& pixels);
// The pixels back; `size` is how many bytes they must be.
Result<std::vector<std::uint8_t>> inflate_pixels(std::string_view deflated, std::size_t size);

// The slides kept under `key`, deflated, or none.
std::optional<std::vector<std::string>> kept(Application& app, const std::string& key);
// Keeps the slides under `key` for kKeptFor, unless they would pass kMaxKeptBytes with what is kept.
void keep(Application& app, const std::string& key, std::vector<std::string> slides);

}  // namespace painted_frames

}  // namespace tarvo_slidora
