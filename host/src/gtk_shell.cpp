// WebKitGTK backend of the window shell.
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tavro/host/context_menu.hpp"
#include "tavro/host/downloads.hpp"
#include "tavro/host/log.hpp"
#include "tavro/host/navigation.hpp"
#include "tavro/host/page_channel.hpp"
#include "tavro/host/shell.hpp"
#include "tavro/host/single_instance.hpp"

namespace tavro::host {

namespace {

template <class T>
struct g_unref {
    // Drops one GObject reference, so a g_ptr must wrap only a reference the code owns, and it
    // releases that reference at scope end.
    void operator()(T* p) const noexcept { g_object_unref(p); }
};
template <class T>
using g_ptr = std::unique_ptr<T, g_unref<T>>;

// In debug runs the host reports when the sign-in page has first been painted: the address is /login, the
// application has rendered into its root element, and two animation frames have passed since (so the frame
// holding it reached the screen). The line carries the wall-clock time of that frame, so a benchmark can
// measure from its own start of the process without counting the delay of this report. The start-up
// benchmark and the window test wait for this line. It runs in an isolated script world, so the page's own
// globals never see it.
constexpr const char* paint_probe = R"(
  return await new Promise((resolve) => {
    const started = performance.now();
    const check = () => {
      const root = document.getElementById('root');
      if (location.pathname === '/login' && root && root.childElementCount > 0) {
        requestAnimationFrame(() => requestAnimationFrame(() =>
          resolve(`${location.pathname} (wall clock ${Math.round(performance.timeOrigin + performance.now())} ms)`)));
      } else if (performance.now() - started > 30000) {
        resolve('');
      } else {
        requestAnimationFrame(check);
      }
    };
    check();
  });
)";

class gtk_shell;

// A registered message channel. Its address is the signal's user data, so channels_ keeps each
// channel in a unique_ptr to hold it at a fixed address while the vector grows.
struct channel {
    gtk_shell* shell;
    std::string name;
    message_handler handler;
};

// A reply owed to the page: the reply object, the JavaScript context it answers into, and the
// answer text once known. on_script_message takes a reference on both pointers before storing them
// here, and the main-loop callback releases them.
struct pending_reply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string json;
};

// One download the page started, from the engine's first signal to its last.
struct download_job {
    gtk_shell* shell;
    std::string url;   // the address the page downloaded (a blob: address for an export)
    long id = 0;       // the host's number for it, which "Show in folder" names
    std::string path;  // the reserved file
    // name is the file name actually reserved, which may be numbered, and folder is the Downloads
    // folder. Both go into the finished event and stay empty if no destination was chosen.
    std::string name;
    std::string folder;
    std::string error;  // set when it failed
};

using json = nlohmann::json;

// Maps the engine's stock actions to the application's menu actions. Every other action becomes
// other, which app_context_menu drops.
menu_action action_of(WebKitContextMenuAction a) {
    switch (a) {
        case WEBKIT_CONTEXT_MENU_ACTION_CUT:
            return menu_action::cut;
        case WEBKIT_CONTEXT_MENU_ACTION_COPY:
            return menu_action::copy;
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
            return menu_action::paste;
        case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
            return menu_action::delete_text;
        case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
            return menu_action::select_all;
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
            return menu_action::copy_link;
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
            return menu_action::copy_image;
        case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
            return menu_action::inspect;
        default:
            return menu_action::other;
    }
}

// Shows a file in the file manager: the desktop's file manager service selects it where there is one,
// else the folder opens in the default application for folders.
bool reveal_in_folder(const std::string& path) {
    // A path g_filename_to_uri cannot convert makes the reveal fail at once, before the bus or the
    // fallback is tried.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr) return false;
    bool shown = false;
    // Only an existing session bus: asking GLib for one where there is none would start a bus daemon.
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus != nullptr && bus[0] != '\0') {
        // A failed connection returns null, and then only the folder fallback below is tried.
        if (GDBusConnection* conn = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            const gchar* uris[] = {uri, nullptr};
            // Asks the FileManager1 service to show the item, with a 3000 ms timeout. A null
            // answer covers no service, an error reply and a timeout alike, and each leads to the
            // folder fallback.
            GVariant* answer = g_dbus_connection_call_sync(
                conn, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
            if (answer != nullptr) {
                shown = true;
                g_variant_unref(answer);
            }
            g_object_unref(conn);
        }
    }
    g_free(uri);
    if (shown) return true;
    // Fallback: opens the containing folder without selecting the file, e.g.
    // /home/u/Downloads/a.pdf opens /home/u/Downloads.
    gchar* dir = g_path_get_dirname(path.c_str());
    gchar* dir_uri = g_filename_to_uri(dir, nullptr, nullptr);
    GError* error = nullptr;
    // The && short-circuits, so a null folder URI never calls the launcher and error stays null.
    shown = dir_uri != nullptr && g_app_info_launch_default_for_uri(dir_uri, nullptr, &error);
    if (error != nullptr) {
        log_error(std::string("cannot open the folder ") + dir + ": " + error->message);
        g_error_free(error);
    }
    g_free(dir_uri);
    g_free(dir);
    return shown;
}

// Implements shell on GTK. run owns the whole lifetime, from the instance claim through one web
// context and its windows to the end of gtk_main. The static signal handlers recover the shell
// from their user-data pointer, and window_ and view_ track the current window.
class gtk_shell final : public shell {
  public:
    // Channels must be added before run: open_window registers only the channels present when the
    // window is made.
    void add_message_handler(std::string name, message_handler handler) override {
        channels_.push_back(std::make_unique<channel>(channel{this, std::move(name), std::move(handler)}));
    }

    void run(const shell_config& config) override {
        // gtk_init_check returns false instead of aborting when no display is reachable, and the
        // caller gets that as a shell_error.
        if (gtk_init_check(nullptr, nullptr) == FALSE) {
            throw shell_error("cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)");
        }
        g_set_prgname(config.identity.package_name.c_str());
        g_set_application_name(config.identity.product_name.c_str());
        // config_ points at the caller's config while run is active and is cleared when run
        // returns normally, so handlers read it only during run.
        config_ = &config;

        // Mode 0700 keeps cookies and page data to this user. A directory that already exists
        // counts as success.
        if (g_mkdir_with_parents(config.data_directory.c_str(), 0700) != 0) {
            throw shell_error("cannot create the storage directory " + config.data_directory);
        }
        // One program per storage: a second start brings the open window forward and ends.
        auto claim = claim_instance(config.data_directory);
        // Another process owns this storage, so run returns without opening a window; focused says
        // whether that process brought its window forward.
        if (auto* running = std::get_if<already_running>(&claim)) {
            log_error(running->focused
                          ? config.identity.product_name +
                                " is already running; its window was brought forward"
                          : config.identity.product_name + " is already running on this storage");
            config_ = nullptr;
            return;
        }
        if (auto* error = std::get_if<instance_error>(&claim)) throw shell_error(error->message);
        // The variant's remaining alternative is the listener, kept for the whole run so the claim
        // stays held.
        instance_ = std::move(std::get<std::unique_ptr<instance_listener>>(claim));
        guint focus_watch = 0;
        // Only a valid descriptor is watched; G_IO_IN fires when a later start connects to ask for
        // the window.
        if (instance_->socket_fd() >= 0) {
            focus_watch = g_unix_fd_add(instance_->socket_fd(), G_IO_IN, &gtk_shell::on_focus_request, this);
        }

        // The cache goes under the user's cache directory, e.g. ~/.cache/<identifier>, apart from
        // the data kept under data_directory.
        const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + config.identity.identifier;
        // Local storage, IndexedDB and cookies of the page live under the data directory and survive
        // restarts.
        g_ptr<WebKitWebsiteDataManager> data(
            webkit_website_data_manager_new("base-data-directory", config.data_directory.c_str(),
                                            "base-cache-directory", cache_dir.c_str(), nullptr));
        // One web context serves every window, so all windows share storage, the scheme handler
        // and the download signal.
        g_ptr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data.get()));
        const std::string cookies = config.data_directory + "/cookies.sqlite";
        // Cookies go to an SQLite file in the data directory so a sign-in outlives a restart.
        webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                                     cookies.c_str(),
                                                     WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

        // Every request for an address of the custom scheme goes to on_scheme_request, which asks
        // config.on_request for the asset.
        webkit_web_context_register_uri_scheme(context.get(), config.scheme.c_str(),
                                               &gtk_shell::on_scheme_request, this, nullptr);
        // Secure: the page is a secure context (crypto, storage). CORS-enabled: fetch() and module scripts
        // may load from the scheme, which WebKit otherwise allows only for http(s).
        auto* security = webkit_web_context_get_security_manager(context.get());
        webkit_security_manager_register_uri_scheme_as_secure(security, config.scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config.scheme.c_str());
        g_signal_connect(context.get(), "download-started", G_CALLBACK(&gtk_shell::on_download_started),
                         this);

        // Windows open before gtk_main starts. The loop ends when the destroy handler sees the
        // last window close.
        for (const auto& spec : config.windows) open_window(context.get(), spec);
        gtk_main();
        // The descriptor watch is removed before the listener that owns the descriptor is reset.
        if (focus_watch != 0) g_source_remove(focus_watch);
        instance_.reset();
        config_ = nullptr;
    }

  private:
    [[nodiscard]] std::string page_origin() const { return config_->scheme + "://" + config_->scheme_host; }

    void open_window(WebKitWebContext* context, const window_spec& spec) {
        g_ptr<WebKitUserContentManager> content(webkit_user_content_manager_new());
        const std::string world(host_world);
        // The host's channels exist only in the host's script world; the relay below, injected into the
        // top frame of the page's own origin only, is the one way the page reaches them.
        for (const auto& ch : channels_) {
            // Registering under a world name makes the handler exist only in that script world, so
            // scripts in the page's main world cannot post to it directly.
            webkit_user_content_manager_register_script_message_handler_with_reply(
                content.get(), ch->name.c_str(), world.c_str());
            // The detailed signal name routes each channel's messages to its own connection, with
            // the channel pointer as user data.
            const std::string signal = "script-message-with-reply-received::" + ch->name;
            g_signal_connect(content.get(), signal.c_str(), G_CALLBACK(&gtk_shell::on_script_message),
                             ch.get());
        }
        if (!channels_.empty()) {
            // The relay script is built from the first channel's name.
            const std::string relay = relay_script(channels_.front()->name);
            const std::string allowed = page_origin() + "/*";
            const gchar* allow_list[] = {allowed.c_str(), nullptr};
            WebKitUserScript* script = webkit_user_script_new_for_world(
                relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), allow_list, nullptr);
            webkit_user_content_manager_add_script(content.get(), script);
            // The content manager holds the script now, so the local reference is released.
            webkit_user_script_unref(script);
        }
        if (debug_enabled()) add_debug_probe(content.get());

        // The view gets the shared context and this window's content manager. The g_ptr content
        // drops its own reference when the function ends, and the view keeps the manager.
        auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                  "user-content-manager", content.get(), nullptr));
        auto* settings = webkit_web_view_get_settings(view);
        // Developer tools exist only in debug runs; app_context_menu offers Inspect Element under
        // the same switch.
        webkit_settings_set_enable_developer_extras(settings, debug_enabled() ? TRUE : FALSE);
        // Page scripts cannot reach the clipboard on their own; copy and paste still work through
        // the context menu.
        webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);

        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_widget_set_name(window, spec.label.c_str());
        gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
        gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
        GdkGeometry hints{};
        hints.min_width = spec.min_width;
        hints.min_height = spec.min_height;
        // A minimum-size hint for window managers that honour hints.
        gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
        // The web view's own minimum keeps the window from shrinking even where no window manager applies
        // hints.
        gtk_widget_set_size_request(GTK_WIDGET(view), spec.min_width, spec.min_height);
        set_icons(GTK_WINDOW(window));
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        // window_ and view_ hold the most recently opened window. Events, focus requests, download
        // checks and message checks all use it.
        window_ = window;
        view_ = view;

        // Counting windows lets the destroy handler quit gtk_main only after the last one closes.
        ++open_windows_;
        // Clearing view_ and window_ first makes later callbacks (send_event, message checks,
        // downloads) see no window and do nothing.
        g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                             auto* s = static_cast<gtk_shell*>(self);
                             s->view_ = nullptr;
                             s->window_ = nullptr;
                             if (--s->open_windows_ == 0) gtk_main_quit();
                         }),
                         this);
        // Every navigation and new-window request passes through decide_navigation here.
        g_signal_connect(view, "decide-policy", G_CALLBACK(&gtk_shell::on_decide_policy), this);
        g_signal_connect(view, "context-menu", G_CALLBACK(&gtk_shell::on_context_menu), this);
        g_signal_connect(view, "web-process-terminated", G_CALLBACK(&gtk_shell::on_web_process_ended), this);
        if (debug_enabled()) {
            // Address and load logging exist only in debug runs, and the load handler is what runs
            // the paint probe.
            g_signal_connect(view, "notify::uri", G_CALLBACK(&gtk_shell::on_uri_changed), this);
            g_signal_connect(view, "load-changed", G_CALLBACK(&gtk_shell::on_load_changed), this);
        }

        const std::string uri = page_origin() + config_->start_path;
        log_debug("window " + spec.label + " opening " + uri + " (entry " + spec.entry + ")");
        // Loading starts before show_all, so the window appears while the page loads.
        webkit_web_view_load_uri(view, uri.c_str());
        gtk_widget_show_all(window);
    }

    // TAVRO_DEBUG_PROBE (with TAVRO_LOG=debug, a developer aid of the window tests): a script file run in
    // a script world of its own after every page load, as the body of an async function. It may call
    // report(text), and its answer is reported too; both become "probe: <text>" log lines.
    void add_debug_probe(WebKitUserContentManager* content) {
        // With no variable or an empty one there is no probe, and nothing is registered.
        const char* file = std::getenv("TAVRO_DEBUG_PROBE");
        if (file == nullptr || file[0] == '\0') return;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // in is checked after reading, so a file that cannot be opened ends here with an error
        // line and no probe.
        if (!in) {
            log_error(std::string("cannot read the probe script ") + file);
            return;
        }
        // The prelude defines report() before the user's text, so the probe body can call it.
        probe_script_ =
            "const report = (text) => window.webkit.messageHandlers.probe.postMessage(String(text));\n" +
            text.str();
        // The handler lives in the "tavro-probe" world, the same world on_load_changed runs the
        // probe in, so report() reaches it.
        webkit_user_content_manager_register_script_message_handler_in_world(content, "probe", "tavro-probe");
        g_signal_connect(content, "script-message-received::probe",
                         // The 4.1 API hands a JavaScript result here, not a value.
                         G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
                             // Whatever the probe posts is turned into a string for the log.
                             gchar* t = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
                             log_debug(std::string("probe: ") + (t != nullptr ? t : ""));
                             g_free(t);
                         }),
                         nullptr);
    }

    void set_icons(GtkWindow* window) const {
        GList* list = nullptr;
        for (const auto& png : config_->icons_png) {
            // Each PNG is decoded by its own loader. A PNG that fails is still closed and skipped,
            // so the remaining icons load.
            g_ptr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
            const auto* bytes = reinterpret_cast<const guchar*>(png.data());
            if (gdk_pixbuf_loader_write(loader.get(), bytes, png.size(), nullptr) &&
                gdk_pixbuf_loader_close(loader.get(), nullptr)) {
                // The loader owns the pixbuf, so the list takes its own reference before the
                // loader is freed at the end of the iteration.
                if (auto* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get()))
                    list = g_list_append(list, g_object_ref(pixbuf));
            } else {
                gdk_pixbuf_loader_close(loader.get(), nullptr);
            }
        }
        if (list != nullptr) gtk_window_set_icon_list(window, list);
        // The window keeps its own references to the icons; freeing the list drops the ones taken
        // above.
        g_list_free_full(list, g_object_unref);
    }

    // Delivers a host event to the page (through the relay in the host's world).
    void send_event(const json& event) {
        // With no window (before the first opens or after it closes), the event is dropped.
        if (view_ == nullptr) return;
        const std::string script = event_script(event.dump());
        // The script runs in the host's world, where the relay lives, with no callback, so its
        // result and any error are ignored.
        webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, std::string(host_world).c_str(),
                                            "tavro-host-event", nullptr, nullptr, nullptr);
    }

    // Runs on the main loop whenever the instance socket is readable. The window is deiconified
    // and raised only when accept_focus_request succeeds and a window exists. Returning CONTINUE
    // keeps the watch for later starts.
    static gboolean on_focus_request(gint, GIOCondition, gpointer self_ptr) {
        auto* self = static_cast<gtk_shell*>(self_ptr);
        if (self->instance_ && self->instance_->accept_focus_request() && self->window_ != nullptr) {
            log_debug("a second start asked for the window: bringing it forward");
            gtk_window_deiconify(GTK_WINDOW(self->window_));
            gtk_window_present(GTK_WINDOW(self->window_));
        }
        return G_SOURCE_CONTINUE;
    }

    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
        auto* self = static_cast<gtk_shell*>(self_ptr);
        const char* path = webkit_uri_scheme_request_get_path(request);
        asset_response answer;
        try {
            // An exception from the asset provider becomes a failed request carrying its message,
            // so no exception crosses into the C callback.
            answer = self->config_->on_request(path != nullptr ? path : "/");
        } catch (const std::exception& e) {
            log_error(std::string("asset request failed: ") + e.what());
            GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, e.what());
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
        // The body moves to the heap, and GBytes deletes it when its last reference goes, so the
        // stream can read it after this returns without a copy.
        auto* body = new std::string(std::move(answer.body));
        GBytes* bytes = g_bytes_new_with_free_func(
            body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
        g_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
        const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
        // The stream holds its own reference to the bytes, so this one can go.
        g_bytes_unref(bytes);

        g_ptr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
        const auto& type = answer.content_type;
        // The engine wants the bare MIME type, e.g. "text/html; charset=utf-8" gives "text/html";
        // the full value still goes into the Content-Type header.
        const std::string mime = type.substr(0, type.find(';'));
        webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
        webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(headers, "Content-Type", type.c_str());
        if (answer.content_security_policy) {
            soup_message_headers_append(headers, "Content-Security-Policy",
                                        answer.content_security_policy->c_str());
        }
        // Built file names under /assets/ carry a content hash; everything else may change with a new build.
        const bool immutable = answer.path.starts_with("/assets/") && !answer.content_security_policy;
        soup_message_headers_append(headers, "Cache-Control",
                                    immutable ? "public, max-age=31536000, immutable" : "no-cache");
        webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
        webkit_uri_scheme_request_finish_with_response(request, response.get());
    }

    // Answers the page's message with a JavaScript string made from text; every caller passes
    // serialized JSON.
    static void deliver(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
        g_ptr<JSCValue> answer(jsc_value_new_string(context, text.c_str()));
        webkit_script_message_reply_return_value(reply, answer.get());
    }

    static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                      WebKitScriptMessageReply* reply, gpointer channel_ptr) {
        auto* ch = static_cast<channel*>(channel_ptr);
        auto* self = ch->shell;
        // A string message is taken as is, and any other value is serialized to JSON text, so
        // handlers always receive a string.
        gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
        const std::string message = text != nullptr ? text : "";
        g_free(text);
        auto* context = jsc_value_get_context(value);
        // The relay runs only in the top frame of the page's own origin; the window must also still show
        // that page (a message in flight while the page changes is dropped).
        const char* shown = self->view_ != nullptr ? webkit_web_view_get_uri(self->view_) : nullptr;
        // A message from a window that shows no page, or a page outside the origin, is answered
        // with refused and reaches no handler.
        if (shown == nullptr || !is_page_origin(shown, self->page_origin())) {
            log_debug(std::string("host message refused: the window shows ") +
                      (shown != nullptr ? shown : "nothing"));
            deliver(reply, context, json{{"ok", false}, {"error", "refused"}}.dump());
            return TRUE;
        }
        // A host command gets its answer at once and never reaches the channel's handler.
        if (auto answer = self->handle_host_command(message)) {
            deliver(reply, context, answer->dump());
            return TRUE;
        }
        // These references keep the reply and its context alive until the handler answers; the
        // main-loop callback below releases them.
        webkit_script_message_reply_ref(reply);
        g_object_ref(context);
        // The handler may answer later and from a worker thread: the answer is always delivered on the main
        // loop.
        auto shared = std::make_shared<pending_reply>(pending_reply{reply, context, {}});
        ch->handler(message, [shared](std::string answer) {
            // Each answer travels in its own heap record. g_main_context_invoke with a null
            // context runs the lambda on the default main loop, and the unique_ptr frees the
            // record.
            auto* moved = new pending_reply{shared->reply, shared->context, std::move(answer)};
            g_main_context_invoke(
                nullptr,
                +[](gpointer p) -> gboolean {
                    std::unique_ptr<pending_reply> r(static_cast<pending_reply*>(p));
                    deliver(r->reply, r->context, r->json);
                    webkit_script_message_reply_unref(r->reply);
                    g_object_unref(r->context);
                    return G_SOURCE_REMOVE;
                },
                moved);
        });
        // TRUE tells WebKit that this handler gives the reply, now or later.
        return TRUE;
    }

    // The window's own requests, beside the HTTP bridge: the page's language (for the context menu),
    // notices for the page after a restart of its process, and "Show in folder" for a saved download.
    // Anything else goes to the registered handler.
    std::optional<json> handle_host_command(const std::string& message) {
        json in;
        try {
            in = json::parse(message);
        } catch (const json::exception&) {
            return std::nullopt;
        }
        // Text that is not JSON, not an object, or lacks a string cmd is not a host command, so
        // the message goes to the channel handler.
        if (!in.is_object() || !in.contains("cmd") || !in["cmd"].is_string()) return std::nullopt;
        const auto cmd = in["cmd"].get<std::string>();
        if (cmd == "page.language") {
            const auto lang = in.value("language", std::string());
            // Only en and ar are accepted; any other value leaves the language and the text
            // direction unchanged.
            if (lang != "en" && lang != "ar") return json{{"ok", false}, {"error", "unknown language"}};
            language_ = lang;
            // Arabic switches GTK's default direction to right to left, which widgets created
            // afterwards (such as the context menu) follow.
            gtk_widget_set_default_direction(lang == "ar" ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
            return json{{"ok", true}};
        }
        if (cmd == "page.notices") {
            json list = json::array();
            // Notices are handed out once: each call returns what piled up since the last call and
            // empties the list.
            for (const auto& n : notices_) list.push_back(n);
            notices_.clear();
            return json{{"ok", true}, {"notices", list}};
        }
        if (cmd == "downloads.show") {
            // A missing or non-integer id becomes -1, which no download gets since ids start at 1.
            const auto id = in.contains("id") && in["id"].is_number_integer() ? in["id"].get<long>() : -1L;
            const auto found = saved_.find(id);
            // Only a file this program saved, and only while it is still there.
            if (found == saved_.end() || !g_file_test(found->second.c_str(), G_FILE_TEST_IS_REGULAR))
                return json{{"ok", false}, {"error", "no such download"}};
            log_debug("showing the download " + found->second);
            // ok reports whether the file manager or the folder fallback showed the file.
            return json{{"ok", reveal_in_folder(found->second)}};
        }
        return std::nullopt;
    }

    static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self_ptr) {
        auto* self = static_cast<gtk_shell*>(self_ptr);
        // Only downloads from the current window are accepted; one with no window, or from another
        // view, is cancelled.
        if (self->view_ == nullptr || webkit_download_get_web_view(download) != self->view_) {
            webkit_download_cancel(download);
            return;
        }
        // Ids count up from 1. The job is tied to the download object and deleted with it, so the
        // three handlers below can use its pointer for the download's whole life.
        auto* job = new download_job{self, {}, ++self->last_download_, {}, {}, {}, {}};
        if (auto* request = webkit_download_get_request(download))
            job->url =
                webkit_uri_request_get_uri(request) != nullptr ? webkit_uri_request_get_uri(request) : "";
        g_object_set_data_full(G_OBJECT(download), "tavro-job", job,
                               [](gpointer p) { delete static_cast<download_job*>(p); });
        g_signal_connect(download, "decide-destination", G_CALLBACK(&gtk_shell::on_download_destination),
                         job);
        g_signal_connect(download, "failed", G_CALLBACK(&gtk_shell::on_download_failed), job);
        g_signal_connect(download, "finished", G_CALLBACK(&gtk_shell::on_download_finished), job);
    }

    static gboolean on_download_destination(WebKitDownload* download, gchar* suggested, gpointer job_ptr) {
        auto* job = static_cast<download_job*>(job_ptr);
        // The folder is looked up for each download.
        const auto folder = downloads_directory();
        if (!folder) {
            job->error = "there is no Downloads folder (neither XDG nor HOME names one)";
            webkit_download_cancel(download);
            return TRUE;
        }
        job->folder = *folder;
        // The suggested name is reduced to a plain file name, then reserve_download creates an
        // empty file, numbering on a clash, e.g. an existing report.pdf gives report (2).pdf.
        auto reserved = reserve_download(*folder, safe_download_name(suggested != nullptr ? suggested : ""));
        if (auto* err = std::get_if<reserve_error>(&reserved)) {
            job->error = err->message;
            // The error set here is kept through the failed signal that the cancel brings, and the
            // finished handler reports it.
            webkit_download_cancel(download);
            return TRUE;
        }
        auto& file = std::get<reserved_file>(reserved);
        job->path = file.path;
        job->name = file.name;
        // The engine replaces the empty file reserved for it, and nothing else.
        webkit_download_set_allow_overwrite(download, TRUE);
        // The engine takes the destination as a file URI, not a path.
        gchar* uri = g_filename_to_uri(file.path.c_str(), nullptr, nullptr);
        webkit_download_set_destination(download, uri);
        g_free(uri);
        log_debug("saving a download as " + file.path);
        // TRUE means the destination is decided here and no other handler decides it.
        return TRUE;
    }

    static void on_download_failed(WebKitDownload*, GError* error, gpointer job_ptr) {
        auto* job = static_cast<download_job*>(job_ptr);
        // An error set earlier (no folder, or a reservation failure) wins over the engine's
        // message, such as the one the cancel causes.
        if (job->error.empty()) job->error = error != nullptr ? error->message : "the download failed";
    }

    static void on_download_finished(WebKitDownload*, gpointer job_ptr) {
        auto* job = static_cast<download_job*>(job_ptr);
        auto* self = job->shell;
        json event{{"type", "download"}, {"url", job->url}, {"name", job->name}, {"folder", job->folder}};
        // Success needs no error, a reserved path and a regular file there. Only then is the id
        // remembered, which makes downloads.show accept it.
        if (job->error.empty() && !job->path.empty() &&
            g_file_test(job->path.c_str(), G_FILE_TEST_IS_REGULAR)) {
            self->saved_[job->id] = job->path;
            event["ok"] = true;
            event["id"] = job->id;
            event["path"] = job->path;
            log_debug("download saved: " + job->path);
        } else {
            if (job->error.empty()) job->error = "the file was not written";
            // Leave nothing behind in the user's folder: the reserved file is removed if it is still empty.
            if (!job->path.empty()) {
                GStatBuf st;
                // Only a file that is still empty is removed; data the engine already wrote stays.
                if (g_stat(job->path.c_str(), &st) == 0 && st.st_size == 0) g_unlink(job->path.c_str());
            }
            event["ok"] = false;
            event["error"] = job->error;
            log_error("a download failed: " + job->error);
        }
        // Both outcomes reach the page as one download event.
        self->send_event(event);
    }

    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                    gpointer self_ptr) {
        const auto* self = static_cast<gtk_shell*>(self_ptr);
        std::vector<menu_action> engine;
        // Separators become other and vanish with it, so the rebuilt menu has no separators.
        for (GList* l = webkit_context_menu_get_items(menu); l != nullptr; l = l->next) {
            auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
            engine.push_back(webkit_context_menu_item_is_separator(item)
                                 ? menu_action::other
                                 : action_of(webkit_context_menu_item_get_stock_action(item)));
        }
        // The engine's items go through the app's filter, labelled in the language last set by
        // page.language.
        const auto entries = app_context_menu(engine, self->language_, debug_enabled());
        // The menu is rebuilt from scratch, so only the filtered entries remain, with the app's
        // labels.
        webkit_context_menu_remove_all(menu);
        std::string shown;
        for (const auto& e : entries) {
            WebKitContextMenuAction action = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
            switch (e.action) {
                case menu_action::cut:
                    action = WEBKIT_CONTEXT_MENU_ACTION_CUT;
                    break;
                case menu_action::copy:
                    action = WEBKIT_CONTEXT_MENU_ACTION_COPY;
                    break;
                case menu_action::paste:
                    action = WEBKIT_CONTEXT_MENU_ACTION_PASTE;
                    break;
                case menu_action::delete_text:
                    action = WEBKIT_CONTEXT_MENU_ACTION_DELETE;
                    break;
                case menu_action::select_all:
                    action = WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL;
                    break;
                case menu_action::copy_link:
                    action = WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD;
                    break;
                case menu_action::copy_image:
                    action = WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD;
                    break;
                case menu_action::inspect:
                    action = WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT;
                    break;
                // app_context_menu never returns other; continue skips it anyway without adding an
                // item.
                case menu_action::other:
                    continue;
            }
            webkit_context_menu_append(
                menu, webkit_context_menu_item_new_from_stock_action_with_label(action, e.label.c_str()));
            shown += (shown.empty() ? "" : ", ") + e.label;
        }
        log_debug("context menu: " + (shown.empty() ? std::string("none") : shown));
        return entries.empty() ? TRUE : FALSE;  // TRUE: no menu at all
    }

    static void on_web_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     gpointer self_ptr) {
        auto* self = static_cast<gtk_shell*>(self_ptr);
        // A termination the host asked for is not a crash: there is no reload and no notice.
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
        const auto now = std::chrono::steady_clock::now();
        // Crashes older than a minute are forgotten, so crashes_ ends up holding those of the last
        // minute, this one included.
        while (!self->crashes_.empty() && now - self->crashes_.front() > std::chrono::minutes(1))
            self->crashes_.pop_front();
        self->crashes_.push_back(now);
        const char* why =
            reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "ran out of memory" : "crashed";
        log_error(std::string("the page's process ") + why + "; reloading the page");
        // The page collects these with page.notices after its reload.
        self->notices_.push_back(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "page-memory"
                                                                                    : "page-crashed");
        // A page that keeps failing is reloaded more slowly, so the window stays usable for closing.
        const auto delay_ms = static_cast<guint>((self->crashes_.size() - 1) * 2000);
        // The view stays alive until the timer fires, even if its window closes in the meantime.
        g_object_ref(view);
        g_timeout_add(
            delay_ms,
            +[](gpointer v) -> gboolean {
                auto* wv = WEBKIT_WEB_VIEW(v);
                webkit_web_view_reload(wv);
                g_object_unref(wv);
                return G_SOURCE_REMOVE;
            },
            view);
    }

    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self_ptr) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            return FALSE;  // responses: the engine's own handling
        }
        const auto* self = static_cast<gtk_shell*>(self_ptr);
        // Both types that get this far are navigation decisions, so this cast holds.
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // decide_navigation sorts the address, measured against the page origin, into load, open
        // externally or refuse.
        switch (decide_navigation(uri != nullptr ? uri : "", self->page_origin())) {
            case navigation_decision::load:
                // One window only: a request for another one is not honoured.
                if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
                    webkit_policy_decision_ignore(decision);
                } else {
                    webkit_policy_decision_use(decision);
                }
                return TRUE;
            case navigation_decision::open_externally:
                // Only a link the user followed opens the browser; a script cannot open one on its own.
                if (webkit_navigation_action_is_user_gesture(action)) {
                    log_debug(std::string("opening in the browser: ") + uri);
                    // A launch error is not reported, and the navigation is ignored either way.
                    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
                } else {
                    log_debug(std::string("navigation refused: ") + uri);
                }
                webkit_policy_decision_ignore(decision);
                return TRUE;
            case navigation_decision::refuse:
                log_debug(std::string("navigation refused: ") + (uri != nullptr ? uri : ""));
                webkit_policy_decision_ignore(decision);
                return TRUE;
        }
        // Reached only for a decision outside the three cases; FALSE leaves that request to the
        // engine.
        return FALSE;
    }

    static void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer) {
        const char* uri = webkit_web_view_get_uri(view);
        log_debug(std::string("page address: ") + (uri != nullptr ? uri : ""));
    }

    // Finishes a probe call and writes any failure or answer to the debug log. An undefined or
    // empty answer logs nothing, so the paint probe's 30-second give-up with '' stays silent.
    static void log_probe_answer(GObject* source, GAsyncResult* result, const char* prefix) {
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
            log_debug(std::string("a debug probe failed: ") + (error != nullptr ? error->message : "?"));
            if (error != nullptr) g_error_free(error);
            return;
        }
        gchar* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_string(value);
        if (text != nullptr && text[0] != '\0') log_debug(std::string(prefix) + text);
        g_free(text);
        g_object_unref(value);
    }

    // Each finished load starts the paint probe and, when set, the user probe, both in the
    // tavro-probe world. The paint probe answers only once /login has rendered.
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self_ptr) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        const auto* self = static_cast<gtk_shell*>(self_ptr);
        log_debug("page loaded");
        webkit_web_view_call_async_javascript_function(
            view, paint_probe, -1, nullptr, "tavro-probe", nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer) {
                log_probe_answer(source, result, "first paint of sign-in page at ");
            },
            nullptr);
        if (!self->probe_script_.empty()) {
            webkit_web_view_call_async_javascript_function(
                view, self->probe_script_.c_str(), -1, nullptr, "tavro-probe", nullptr, nullptr,
                +[](GObject* source, GAsyncResult* result, gpointer) {
                    log_probe_answer(source, result, "probe: ");
                },
                nullptr);
        }
    }

    // Each channel sits behind a unique_ptr so the address held by its signal connections stays
    // fixed.
    std::vector<std::unique_ptr<channel>> channels_;
    const shell_config* config_ = nullptr;
    int open_windows_ = 0;
    GtkWidget* window_ = nullptr;
    // The current window and its view: null before the first window opens and after it is
    // destroyed.
    WebKitWebView* view_ = nullptr;
    std::unique_ptr<instance_listener> instance_;
    // English until the page reports its language.
    std::string language_ = "en";
    std::vector<std::string> notices_;
    std::deque<std::chrono::steady_clock::time_point> crashes_;
    // Maps the ids of downloads saved in this run to their paths; only these can be shown through
    // downloads.show.
    std::map<long, std::string> saved_;
    // The last id handed out; starting at 0 gives the first download the id 1.
    long last_download_ = 0;
    std::string probe_script_;
};

}  // namespace

// The shell made here does nothing until run is called.
std::unique_ptr<shell> make_platform_shell() {
    return std::make_unique<gtk_shell>();
}

}  // namespace tavro::host
