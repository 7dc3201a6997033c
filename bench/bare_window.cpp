// The yardstick of the desktop start-up benchmark: the least a WebKitGTK window can do to paint a page from a custom
// scheme. One 1400 × 900 window, one web view, a custom scheme answering a trivial page, and the same paint probe
// the real program runs (two animation frames after the page has content), logged in the same words so
// bench/host-startup.sh reads both alike. Built with the host; never run by `make test`.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* page =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Bare</title></head>"
    "<body><div id=\"root\"><main><h1>Sign in</h1><p>A trivial page.</p></main></div></body></html>";

constexpr const char* paint_probe = R"(
  return await new Promise((resolve) => {
    const check = () => {
      const root = document.getElementById('root');
      if (root && root.childElementCount > 0) {
        requestAnimationFrame(() => requestAnimationFrame(() =>
          resolve(`${location.pathname} (wall clock ${Math.round(performance.timeOrigin + performance.now())} ms)`)));
      } else {
        requestAnimationFrame(check);
      }
    };
    check();
  });
)";

void serve(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* body = g_memory_input_stream_new_from_data(page, static_cast<gssize>(std::strlen(page)), nullptr);
  webkit_uri_scheme_request_finish(request, body, static_cast<gint64>(std::strlen(page)), "text/html");
  g_object_unref(body);
}

void on_probe(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) {
    std::fprintf(stderr, "probe failed: %s\n", error != nullptr ? error->message : "?");
    if (error != nullptr) g_error_free(error);
    return;
  }
  gchar* text = jsc_value_to_string(value);
  std::fprintf(stderr, "first paint of sign-in page at %s\n", text);
  std::fflush(stderr);
  g_free(text);
  g_object_unref(value);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, paint_probe, -1, nullptr, nullptr, nullptr, nullptr, on_probe,
                                                 nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "tavro", serve, nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "tavro://localhost/login");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
