#include "platform/gtk/page_print.h"

#include <gtk/gtkunixprint.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/gtk/page_script.h"

namespace tarvo_slidora::platform {

namespace {

// Paper sides closer than this are the same paper: the dialog hands a custom paper back through points.
constexpr double kPaperSlackMm = 0.5;
constexpr const char* kEveryPicture = "await TarvoSlidoraPrintPreview.everyPicture();";

// One print the page asked for, from the dialog to the end of the road it takes.
struct PagePrint {
  PagePrint(WebKitPrintOperation* operation, const PageSizeMm& paper, Window::PdfSource pdf)
      : operation(WEBKIT_PRINT_OPERATION(g_object_ref(operation))), paper(paper), pdf(std::move(pdf)) {}
  ~PagePrint() { g_object_unref(operation); }
  PagePrint(const PagePrint&) = delete;
  PagePrint& operator=(const PagePrint&) = delete;

  WebKitPrintOperation* operation;
  PageSizeMm paper;
  Window::PdfSource pdf;
};

// What the user accepted; it owns one reference to each. No printer when the choice was made
// without the dialog (the test switch names a file).
struct Choice {
  Choice(GtkPrinter* printer, GtkPrintSettings* settings, GtkPageSetup* setup) : printer(printer), settings(settings), setup(setup) {}
  ~Choice() {
    if (printer) g_object_unref(printer);
    g_object_unref(settings);
    g_object_unref(setup);
  }
  Choice(const Choice&) = delete;
  Choice& operator=(const Choice&) = delete;

  GtkPrinter* printer;
  GtkPrintSettings* settings;
  GtkPageSetup* setup;
};

enum class PdfRoad { None, File, Printer };

// A PDF sent as it is prints every page once, in order, at full size, one to a sheet.
bool asks_only_every_page(GtkPrintSettings* settings) {
  return gtk_print_settings_get_print_pages(settings) == GTK_PRINT_PAGES_ALL && gtk_print_settings_get_n_copies(settings) <= 1 &&
         gtk_print_settings_get_number_up(settings) <= 1 && gtk_print_settings_get_page_set(settings) == GTK_PAGE_SET_ALL &&
         !gtk_print_settings_get_reverse(settings) && std::abs(gtk_print_settings_get_scale(settings) - 100) < 0.01;
}

bool on_paper(GtkPageSetup* setup, const PageSizeMm& paper) {
  return gtk_page_setup_get_orientation(setup) == GTK_PAGE_ORIENTATION_PORTRAIT &&
         std::abs(gtk_page_setup_get_paper_width(setup, GTK_UNIT_MM) - paper.width) < kPaperSlackMm &&
         std::abs(gtk_page_setup_get_paper_height(setup, GTK_UNIT_MM) - paper.height) < kPaperSlackMm;
}

// A real printer takes the file when it reads PDF; GTK's file printer (virtual) when it writes a PDF
// file at an address.
PdfRoad road_of(const Choice& choice, const PageSizeMm& paper) {
  if (!asks_only_every_page(choice.settings) || !on_paper(choice.setup, paper)) return PdfRoad::None;
  if (choice.printer && !gtk_printer_accepts_pdf(choice.printer)) return PdfRoad::None;
  if (choice.printer && !gtk_printer_is_virtual(choice.printer)) return PdfRoad::Printer;
  const char* uri = gtk_print_settings_get(choice.settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
  const char* format = gtk_print_settings_get(choice.settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
  return uri && *uri && g_strcmp0(format, "pdf") == 0 ? PdfRoad::File : PdfRoad::None;
}

void print_loaded_view(const PagePrint& print, const Choice& choice) {
  WebKitPrintOperation* operation = print.operation;
  webkit_print_operation_set_print_settings(operation, choice.settings);
  webkit_print_operation_set_page_setup(operation, choice.setup);
  // Kept until the print has finished, however long the page that asked for it lives.
  g_object_ref(operation);
  g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* finished, gpointer) {
                     g_idle_add([](gpointer held) -> gboolean {
                       g_object_unref(held);
                       return G_SOURCE_REMOVE;
                     }, finished);
                   }),
                   nullptr);
  webkit_print_operation_print(operation);
}

// WebKit prints what the page has loaded, and the print page loads its pictures only as they come
// into view: it is asked for every one first. A page that fails to answer is printed as it is; a
// window closed meanwhile prints nothing.
void print_through_view(std::shared_ptr<PagePrint> print, std::shared_ptr<Choice> choice) {
  WebKitWebView* view = nullptr;
  g_object_get(print->operation, "web-view", &view, nullptr);
  call_page_function(view, kEveryPicture, [view, print, choice](Result<std::string>) {
    if (gtk_widget_get_parent(GTK_WIDGET(view))) print_loaded_view(*print, *choice);
  });
  g_object_unref(view);
}

void write_file(const std::string& pdf, const char* uri) {
  GFile* source = g_file_new_for_path(pdf.c_str());
  GFile* target = g_file_new_for_uri(uri);
  g_file_copy_async(source, target, G_FILE_COPY_OVERWRITE, G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr,
                    [](GObject* from, GAsyncResult* result, gpointer) {
                      GError* error = nullptr;
                      if (g_file_copy_finish(G_FILE(from), result, &error)) return;
                      g_printerr("The printed file could not be written: %s\n", error->message);
                      g_error_free(error);
                    },
                    nullptr);
  g_object_unref(source);
  g_object_unref(target);
}

// The printer's own job on the PDF; a file the job cannot read is printed by the web view instead.
void send_to_printer(std::shared_ptr<PagePrint> print, std::shared_ptr<Choice> choice, const std::string& pdf) {
  GtkPrintJob* job = gtk_print_job_new("Tarvo Slidora", choice->printer, choice->settings, choice->setup);
  GError* error = nullptr;
  if (!gtk_print_job_set_source_file(job, pdf.c_str(), &error)) {
    g_clear_error(&error);
    g_object_unref(job);
    print_through_view(std::move(print), std::move(choice));
    return;
  }
  gtk_print_job_send(job, [](GtkPrintJob* sent, gpointer, const GError* failure) {
    if (failure) g_printerr("The print job could not be sent: %s\n", failure->message);
    g_object_unref(sent);
  }, nullptr, nullptr);
}

void print_choice(std::shared_ptr<PagePrint> print, std::shared_ptr<Choice> choice) {
  const PdfRoad road = print->pdf ? road_of(*choice, print->paper) : PdfRoad::None;
  if (road == PdfRoad::None) return print_through_view(std::move(print), std::move(choice));
  print->pdf([print, choice, road](Result<std::string> file) {
    if (!file) return print_through_view(print, choice);
    if (road == PdfRoad::File) return write_file(file.value(), gtk_print_settings_get(choice->settings, GTK_PRINT_SETTINGS_OUTPUT_URI));
    send_to_printer(print, choice, file.value());
  });
}

// The dialog the web view would show, answered without holding the event loop. With a PDF at hand
// a file is only ever written as PDF.
void show_dialog(GtkWindow* parent, std::shared_ptr<PagePrint> print, GtkPageSetup* setup) {
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, parent);
  auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  int capabilities = GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT | GTK_PRINT_CAPABILITY_PAGE_SET |
                     GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                     GTK_PRINT_CAPABILITY_SCALE;
  if (print->pdf) capabilities |= GTK_PRINT_CAPABILITY_GENERATE_PDF;
  gtk_print_unix_dialog_set_manual_capabilities(print_dialog, static_cast<GtkPrintCapabilities>(capabilities));
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_unix_dialog_set_settings(print_dialog, settings);
  g_object_unref(settings);
  gtk_print_unix_dialog_set_page_setup(print_dialog, setup);
  gtk_print_unix_dialog_set_embed_page_setup(print_dialog, TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* self, gint response, gpointer raw) {
        if (response == GTK_RESPONSE_OK) {
          auto* accepted = GTK_PRINT_UNIX_DIALOG(self);
          GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(accepted);
          auto choice = std::make_shared<Choice>(printer ? GTK_PRINTER(g_object_ref(printer)) : nullptr,
                                                 gtk_print_unix_dialog_get_settings(accepted),
                                                 GTK_PAGE_SETUP(g_object_ref(gtk_print_unix_dialog_get_page_setup(accepted))));
          print_choice(*static_cast<std::shared_ptr<PagePrint>*>(raw), std::move(choice));
        }
        gtk_widget_destroy(GTK_WIDGET(self));
      }),
      new std::shared_ptr<PagePrint>(std::move(print)),
      [](gpointer raw, GClosure*) { delete static_cast<std::shared_ptr<PagePrint>*>(raw); }, static_cast<GConnectFlags>(0));
  gtk_widget_show(dialog);
}

}  // namespace

GtkPageSetup* page_setup_of(const PageSizeMm& page) {
  GtkPaperSize* paper = gtk_paper_size_new_custom("tarvo-page", "Page", page.width, page.height, GTK_UNIT_MM);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  gtk_paper_size_free(paper);
  return setup;
}

GtkPrintSettings* file_print_settings(const PageSizeMm& page, const char* uri) {
  GtkPaperSize* paper = gtk_paper_size_new_custom("tarvo-page", "Page", page.width, page.height, GTK_UNIT_MM);
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set_paper_size(settings, paper);
  gtk_print_settings_set_orientation(settings, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_paper_size_free(paper);
  return settings;
}

void print_page(GtkWindow* parent, WebKitPrintOperation* operation, const PageSizeMm& paper, const Window::PdfSource& pdf) {
  auto print = std::make_shared<PagePrint>(operation, paper, pdf);
  GtkPageSetup* setup = page_setup_of(paper);
  const char* test_file = g_getenv("TARVO_TEST_PRINT_FILE");
  gchar* uri = test_file && *test_file ? g_filename_to_uri(test_file, nullptr, nullptr) : nullptr;
  if (uri) {
    print_choice(std::move(print), std::make_shared<Choice>(nullptr, file_print_settings(paper, uri), setup));
    g_free(uri);
    return;
  }
  show_dialog(parent, std::move(print), setup);
  g_object_unref(setup);
}

}  // namespace tarvo_slidora::platform
