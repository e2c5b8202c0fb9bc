/*
 * Takes one call from a page through to one answer. answer_page_call offers the call to the
 * facilities first, then to the command table, and falls back to the unknown-command sentence.
 * dispatch_command picks the table row and decides where run_command executes: at once for Sync
 * rows, inside app.tasks for the others. A task receives the window's label instead of its
 * pointer. The table is built once and not changed afterwards, so tasks can keep pointers to its
 * rows while they run.
 */
#include "dispatcher.h"

#include <exception>
#include <memory>
#include <utility>

#include "application.h"
#include "asset_capture.h"
#include "attachment_picker.h"
#include "close_guard.h"
#include "evidence_identity.h"
#include "facilities.h"
#include "project_archive.h"
#include "project_files.h"
#include "pdf_export.h"
#include "preview_window.h"
#include "print_window.h"
#include "printed_pdf.h"
#include "recent_projects.h"
#include "recording.h"
#include "rich_clipboard.h"
#include "settings_file.h"
#include "slide_image_export.h"
#include "text_outlines.h"

namespace tarvo_slidora {

namespace {

// Answer for a thrown value that is not a std::exception and so carries no text of its own.
constexpr const char* kCommandFailed = "The command failed.";

using K = ArgKind;
constexpr auto Sync = RunMode::Sync;
constexpr auto Task = RunMode::Task;
constexpr auto Pool = RunMode::TaskWithPool;
constexpr auto Main = WindowRule::Main;

// The static is filled on the first call and its vector is not touched again. find_command hands
// out pointers to its rows and spawned tasks hold them, so adding or removing rows at run time
// would leave those pointers dangling.
const std::vector<CommandSpec>& command_table() {
  // A row reads: name, arguments, run mode, whether a window is required, window rule, refusal
  // sentence, handler. For example, write_project takes two required texts and an optional
  // bytesToken, runs as a task, does not insist on a window by itself, is limited by
  // kSavingWindows, and has a null sentence, so a refusal reads "Wrong window.". Argument order
  // matters because decoding follows it, which settles which bad argument is reported first.
  static const std::vector<CommandSpec> table = {
      {"pick_project", {{"bytesByToken", K::OptionalFlag}, {"language", K::OptionalText}}, Task, false, Main, nullptr, pick_project},
      {"pick_save", {{"kind", K::Text}, {"title", K::Text}, {"language", K::OptionalText}}, Task, false, Main, nullptr, pick_save},
      {"open_recent_project", {{"path", K::Text}, {"bytesByToken", K::OptionalFlag}}, Task, false, Main, nullptr, open_recent_project},
      {"launch_project", {{"bytesByToken", K::OptionalFlag}}, Task, false, Main, nullptr, launch_project},
      {"write_project", {{"token", K::Text}, {"bytesBase64", K::Text}, {"bytesToken", K::OptionalText}}, Task, false, kSavingWindows, nullptr, write_project},
      {"record_recent_project", {{"token", K::Text}}, Sync, false, Main, nullptr, record_recent_project},
      {"list_recent_projects", {}, Sync, false, Main, nullptr, list_recent_projects},
      {"decompress_package_entry",
       {{"encoded", K::Text}, {"size", K::Number}, {"encodedToken", K::OptionalText}, {"bytesByToken", K::OptionalFlag}}, Task, false, Main, nullptr, decompress_package_entry},
      {"evidence_identity", {{"signerId", K::OptionalText}}, Sync, false, Main, nullptr, evidence_identity},
      {"evidence_sign", {{"signerId", K::Text}, {"payload", K::Text}}, Sync, false, Main, nullptr, evidence_sign},
      {"evidence_verify", {{"publicKey", K::Text}, {"signature", K::Text}, {"payload", K::Text}}, Sync, false, Main, nullptr,
       evidence_verify},
      {"set_project_dirty", {{"dirty", K::Flag}, {"title", K::Text}}, Sync, true, Main, nullptr, set_project_dirty},
      {"finish_close", {}, Sync, true, Main, nullptr, finish_close},
      {"preferences_read", {}, Sync, false, Main, nullptr, preferences_read},
      {"preferences_write", {{"settings", K::Json}}, Sync, false, Main, nullptr, preferences_write},
      {"read_rich_clipboard", {}, Pool, false, Main, nullptr, read_rich_clipboard},
      {"text_to_curves", {{"layout", K::Json}}, Task, false, Main, nullptr, text_to_curves},
      {"pick_attachment", {{"kind", K::Text}, {"maxBytes", K::OptionalNumber}, {"bytesByToken", K::OptionalFlag}, {"language", K::OptionalText}}, Task, false, Main, nullptr, pick_attachment},
      {"open_preview", {{"payload", K::Json}, {"payloadToken", K::OptionalText}, {"mediaToken", K::OptionalText}}, Task, true, Main, "The preview has no presentation.", open_preview},
      {"start_preview", {{"title", K::Text}}, Task, true, Main, "The preview has no presentation.", start_preview},
      {"fill_preview", {{"previewId", K::Text}, {"payloadToken", K::Text}, {"mediaToken", K::OptionalText}}, Task, true, Main,
       "The preview has no presentation.", fill_preview},
      {"preview_payload", {{"bytesByToken", K::OptionalFlag}}, Sync, true, WindowRule::Preview, "Wrong window.", preview_payload},
      {"control_preview", {{"action", K::Text}}, Sync, true, WindowRule::PreviewOrRecording, "Wrong window.", control_preview},
      {"export_pdf_part", {{"payload", K::Json}, {"payloadToken", K::OptionalText}, {"bytesByToken", K::OptionalFlag}}, Task, true, Main, "Open PDF export from the editor.", export_pdf_part},
      {"start_print", {{"payload", K::Json}, {"payloadToken", K::OptionalText}, {"pdfFollows", K::OptionalFlag}}, Task, true, Main,
       "Open Print from the editor.", start_print},
      {"print_pdf", {{"window", K::Text}, {"bytesToken", K::OptionalText}, {"error", K::OptionalText}}, Task, true, Main,
       "Open Print from the editor.", print_pdf},
      {"print_payload", {{"bytesByToken", K::OptionalFlag}}, Sync, true, WindowRule::PrintWindow, pdf_export::kNoPrintJob, print_payload},
      {"native_pdf_ready", {{"error", K::OptionalText}}, Sync, true, WindowRule::PrintWindow,
       pdf_export::kNothingWaiting, native_pdf_ready},
      {"export_slide_image",
       {{"html", K::Text}, {"width", K::Uint32}, {"height", K::Uint32}, {"percent", K::Uint32}, {"format", K::Text}, {"quality", K::Uint32}},
       Task, true, Main, slide_image::kWrongWindow, export_slide_image},
      {"export_slide_images",
       {{"html", K::Text}, {"htmlToken", K::OptionalText}, {"width", K::Uint32}, {"height", K::Uint32}, {"percent", K::Uint32},
        {"format", K::Text}, {"quality", K::Uint32}, {"count", K::Uint32}, {"bytesByToken", K::OptionalFlag}},
       Task, true, Main, slide_image::kWrongWindow, export_slide_images},
      {"open_recording", {{"payload", K::Json}}, Task, true, Main, "The recording has no presentation.", open_recording},
      {"recording_payload", {}, Sync, true, WindowRule::Recording, "Wrong recording window.", recording_payload},
      {"allow_recording_setup", {{"open", K::Flag}}, Sync, true, Main, "Wrong editor window.", allow_recording_setup},
      {"begin_recording_take", {}, Sync, true, WindowRule::Recording, "Wrong recording window.", begin_recording_take},
      {"append_recording_chunk", {{"bytes", K::Text}, {"track", K::OptionalText}, {"bytesToken", K::OptionalText}}, Sync, true, WindowRule::Recording,
       "Wrong recording window.", append_recording_chunk},
      {"encode_recording_capture",
       {{"sampleRate", K::Number}, {"frameRate", K::Number}, {"durationMs", K::Number}, {"camera", K::Flag}}, Pool, true,
       WindowRule::Recording, "Wrong recording window.", encode_recording_capture},
      {"read_active_recording_chunk", {{"offset", K::Number}, {"length", K::Number}, {"bytesByToken", K::OptionalFlag}}, Sync, true, WindowRule::Recording,
       "Wrong recording window.", read_active_recording_chunk},
      {"commit_recording_take", {{"details", K::Json}}, Sync, true, WindowRule::Recording, "Wrong recording window.",
       commit_recording_take},
      {"read_recording_take", {{"id", K::Text}, {"bytesByToken", K::OptionalFlag}}, Task, true, Main, "Wrong editor window.", read_recording_take},
      {"discard_recording_take", {{"id", K::Text}}, Sync, true, Main, "Wrong editor window.", discard_recording_take},
      {"begin_asset_capture", {}, Sync, true, Main, "Wrong editor window.", begin_asset_capture},
      {"append_asset_capture_chunk", {{"track", K::Text}, {"bytes", K::Text}}, Sync, true, Main, "Wrong editor window.",
       append_asset_capture_chunk},
      {"encode_asset_capture",
       {{"sampleRate", K::Uint32}, {"frameRate", K::Uint32}, {"durationMs", K::Number}, {"camera", K::Flag}}, Pool, true, Main,
       "Wrong editor window.", encode_asset_capture},
      {"read_asset_capture_chunk", {{"offset", K::Number}, {"length", K::Number}}, Sync, true, Main, "Wrong editor window.",
       read_asset_capture_chunk},
      {"discard_asset_capture", {}, Sync, true, Main, "Wrong editor window.", discard_asset_capture},
  };
  return table;
}

// Decodes (window first, then the keys in order), checks the calling window and runs the handler.
// Anything thrown inside becomes the answer instead of escaping.
// `window` is the calling window on the event loop, and null inside a task, which reaches windows
// through the platform by `label` instead.
Result<nlohmann::json> run_command(Application& app, const CommandSpec& spec, platform::Window* window, bool in_window,
                                   const std::string& label, const nlohmann::json& raw_args) {
  try {
    // in_window is passed separately because `window` is null in every task, even when the call
    // did come from a window. Rows with takes_window false go on from here with an empty label
    // when there was no window, and the window rule then decides.
    if (spec.takes_window && !in_window) return Error{kNotAWindow};
    // Decoding comes before the window rule, so a call with both a bad argument and the wrong
    // window is answered with the argument's sentence.
    auto args = decode_arguments(std::string(spec.name), spec.args, raw_args);
    if (!args) return Error{args.error()};
    if (!window_allowed(spec.rule, label)) return Error{spec.window_sentence ? spec.window_sentence : "Wrong window."};
    // The context owns its label and its decoded arguments, so the handler can refer to them for
    // the whole call without depending on the request.
    CommandContext context{app, window, label, std::move(args.value())};
    return spec.handler(context);
  } catch (const std::exception& failure) {
    return Error{failure.what()};
  } catch (...) {
    return Error{kCommandFailed};
  }
}

}  // namespace

// Exact, case-sensitive match by a walk through the table; null means the name is no command. The
// result points into the static table, so callers must not free it and may keep it beyond the
// call.
const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : command_table()) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}


std::string unknown_command_sentence(const std::string& name) { return "Command " + name + " not found"; }

// The views refer to the string literals in the table, so they stay valid after the returned
// vector is gone.
std::vector<std::string_view> command_names() {
  std::vector<std::string_view> names;
  for (const auto& spec : command_table()) names.push_back(spec.name);
  return names;
}

void answer_page_call(Application& app, platform::CommandRequest request) {
  // The reply is copied before anything else because the request is moved into dispatch_command
  // below, and the catch blocks still need a way to answer.
  const auto reply = request.reply;
  try {
    // Facilities are asked first. When the name is not one of theirs, dispatch_facility returns
    // false without changing the request, so it can still be moved on whole.
    if (dispatch_facility(app, request)) return;
    // Copied because request.name may be gone after the move, while the unknown-command sentence
    // needs it.
    const std::string name = request.name;
    if (!dispatch_command(app, std::move(request))) reply->answer(Error{unknown_command_sentence(name)});
  } catch (const std::exception& failure) {
    // Exceptions from command handlers have already become answers in run_command. This catches
    // what is thrown around it, for instance by a facility or while a task is being started.
    reply->answer(Error{failure.what()});
  } catch (...) {
    reply->answer(Error{kCommandFailed});
  }
}

// True means the name was recognised, not that the command succeeded: refusals and failures also
// go out through the reply. On false nothing has been answered, and the caller must do it.
bool dispatch_command(Application& app, platform::CommandRequest request) {
  const CommandSpec* spec = find_command(request.name);
  if (!spec) return false;
  const bool in_window = request.window != nullptr;
  // The label is read now, while the window pointer is at hand, because a task gets the label
  // alone.
  const std::string label = in_window ? request.window->label() : "";
  if (spec->mode == RunMode::Sync) {
    // Sync commands have been answered by the time this function returns, so a slow handler here
    // holds up the calling thread.
    request.reply->answer(run_command(app, *spec, request.window, in_window, label, request.args));
    return true;
  }
  // Task and TaskWithPool take the same path here. The lambda owns label, arguments and reply,
  // since the request ends with this function. It holds app by reference, so the Application must
  // outlive its tasks, and spec points into the static table. The window is passed as null because
  // it could close before the task runs.
  app.tasks.spawn([&app, spec, in_window, label, args = std::move(request.args), reply = std::move(request.reply)] {
    reply->answer(run_command(app, *spec, nullptr, in_window, label, args));
  });
  return true;
}

}  // namespace tarvo_slidora
