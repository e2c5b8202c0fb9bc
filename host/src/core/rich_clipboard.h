// Reading the clipboard's HTML and text for the page's paste: the HTML fragment is cut out of the
// block other programs put there, by the fragment offsets its header may carry.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "result.h"

namespace tarvo_slidora {

struct CommandContext;

// The fragment a clipboard HTML block names by its "StartFragment"/"EndFragment" header lines; the
// whole block when it names none; "" when the offsets are unusable or the block is not UTF-8.
std::string html_fragment(std::string_view block);

// The clipboard's raw "text/html" bytes as UTF-8 text: UTF-16 with a byte-order mark is converted
// first; more than 256 MiB, or bytes that are not UTF-8, give "".
std::string clipboard_html_text(std::string_view raw);

// {html, text}; a clipboard that cannot be read within a second answers both empty.
Result<nlohmann::json> read_rich_clipboard(CommandContext& context);

}  // namespace tarvo_slidora
