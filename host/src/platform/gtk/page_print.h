// The print a page asks for (window.print) in a window with a paper: GTK's print dialog, as the web
// view would show it, and then either the web view's own print or, where the window holds a PDF of
// the same pages made another way and the user's choice can take it, that file sent as it is.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/platform.h"

namespace tarvo_slidora::platform {

// A custom paper of the given size, upright, with no margins.
GtkPageSetup* page_setup_of(const PageSizeMm& page);

// Settings that send a print to a PDF file at `uri` through GTK's "Print to File" printer.
GtkPrintSettings* file_print_settings(const PageSizeMm& page, const char* uri);

// Takes the page's print `operation` over: shows the print dialog over `parent` on `paper` and prints
// what the user accepts. With TARVO_TEST_PRINT_FILE set (tests), the dialog counts as accepted with
// that PDF file chosen.
void print_page(GtkWindow* parent, WebKitPrintOperation* operation, const PageSizeMm& paper, const Window::PdfSource& pdf);

}  // namespace tarvo_slidora::platform
