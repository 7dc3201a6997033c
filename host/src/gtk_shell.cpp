// WebKitGTK backend of the window shell.
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tavro/host/log.hpp"
#include "tavro/host/navigation.hpp"
#include "tavro/host/shell.hpp"

namespace tavro::host {

namespace {

template <class T>
struct g_unref {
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

struct channel {
    gtk_shell* shell;
    std::string name;
    message_handler handler;
};

struct pending_reply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string json;
};

class gtk_shell final : public shell {
  public:
    void add_message_handler(std::string name, message_handler handler) override {
        channels_.push_back(std::make_unique<channel>(channel{this, std::move(name), std::move(handler)}));
    }

    void run(const shell_config& config) override {
        if (gtk_init_check(nullptr, nullptr) == FALSE) {
            throw shell_error("cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)");
        }
        g_set_prgname(config.identity.package_name.c_str());
        g_set_application_name(config.identity.product_name.c_str());
        config_ = &config;

        if (g_mkdir_with_parents(config.data_directory.c_str(), 0700) != 0) {
            throw shell_error("cannot create the storage directory " + config.data_directory);
        }
        const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + config.identity.identifier;
        // Local storage, IndexedDB and cookies of the page live under the data directory and survive
        // restarts.
        g_ptr<WebKitWebsiteDataManager> data(
            webkit_website_data_manager_new("base-data-directory", config.data_directory.c_str(),
                                            "base-cache-directory", cache_dir.c_str(), nullptr));
        g_ptr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data.get()));
        const std::string cookies = config.data_directory + "/cookies.sqlite";
        webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                                     cookies.c_str(),
                                                     WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

        webkit_web_context_register_uri_scheme(context.get(), config.scheme.c_str(),
                                               &gtk_shell::on_scheme_request, this, nullptr);
        // Secure: the page is a secure context (crypto, storage). CORS-enabled: fetch() and module scripts
        // may load from the scheme, which WebKit otherwise allows only for http(s).
        auto* security = webkit_web_context_get_security_manager(context.get());
        webkit_security_manager_register_uri_scheme_as_secure(security, config.scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config.scheme.c_str());

        for (const auto& spec : config.windows) open_window(context.get(), spec);
        gtk_main();
        config_ = nullptr;
    }

  private:
    void open_window(WebKitWebContext* context, const window_spec& spec) {
        g_ptr<WebKitUserContentManager> content(webkit_user_content_manager_new());
        for (const auto& ch : channels_) {
            webkit_user_content_manager_register_script_message_handler_with_reply(content.get(),
                                                                                   ch->name.c_str(), nullptr);
            const std::string signal = "script-message-with-reply-received::" + ch->name;
            g_signal_connect(content.get(), signal.c_str(), G_CALLBACK(&gtk_shell::on_script_message),
                             ch.get());
        }
        auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                  "user-content-manager", content.get(), nullptr));
        auto* settings = webkit_web_view_get_settings(view);
        webkit_settings_set_enable_developer_extras(settings, debug_enabled() ? TRUE : FALSE);
        webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);

        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_widget_set_name(window, spec.label.c_str());
        gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
        gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
        GdkGeometry hints{};
        hints.min_width = spec.min_width;
        hints.min_height = spec.min_height;
        gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
        // The web view's own minimum keeps the window from shrinking even where no window manager applies
        // hints.
        gtk_widget_set_size_request(GTK_WIDGET(view), spec.min_width, spec.min_height);
        set_icon(GTK_WINDOW(window));
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

        ++open_windows_;
        g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                             if (--static_cast<gtk_shell*>(self)->open_windows_ == 0) gtk_main_quit();
                         }),
                         this);
        g_signal_connect(view, "decide-policy", G_CALLBACK(&gtk_shell::on_decide_policy), this);
        if (debug_enabled()) {
            g_signal_connect(view, "notify::uri", G_CALLBACK(&gtk_shell::on_uri_changed), this);
            g_signal_connect(view, "load-changed", G_CALLBACK(&gtk_shell::on_load_changed), this);
        }

        const std::string uri = config_->scheme + "://" + config_->scheme_host + config_->start_path;
        log_debug("window " + spec.label + " opening " + uri + " (entry " + spec.entry + ")");
        webkit_web_view_load_uri(view, uri.c_str());
        gtk_widget_show_all(window);
    }

    void set_icon(GtkWindow* window) const {
        if (config_->icon_png.empty()) return;
        g_ptr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
        const auto* bytes = reinterpret_cast<const guchar*>(config_->icon_png.data());
        if (gdk_pixbuf_loader_write(loader.get(), bytes, config_->icon_png.size(), nullptr) &&
            gdk_pixbuf_loader_close(loader.get(), nullptr)) {
            if (auto* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get()))
                gtk_window_set_icon(window, pixbuf);
        } else {
            gdk_pixbuf_loader_close(loader.get(), nullptr);
        }
    }

    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
        auto* self = static_cast<gtk_shell*>(self_ptr);
        const char* path = webkit_uri_scheme_request_get_path(request);
        asset_response answer;
        try {
            answer = self->config_->on_request(path != nullptr ? path : "/");
        } catch (const std::exception& e) {
            log_error(std::string("asset request failed: ") + e.what());
            GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, e.what());
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
        auto* body = new std::string(std::move(answer.body));
        GBytes* bytes = g_bytes_new_with_free_func(
            body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
        g_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
        const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
        g_bytes_unref(bytes);

        g_ptr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
        const auto& type = answer.content_type;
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

    static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                      WebKitScriptMessageReply* reply, gpointer channel_ptr) {
        auto* ch = static_cast<channel*>(channel_ptr);
        gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
        const std::string message = text != nullptr ? text : "";
        g_free(text);
        webkit_script_message_reply_ref(reply);
        auto* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
        // The handler may answer later and from a worker thread: the answer is always delivered on the main
        // loop.
        auto shared = std::make_shared<pending_reply>(pending_reply{reply, context, {}});
        ch->handler(message, [shared](std::string json) {
            auto* moved = new pending_reply{shared->reply, shared->context, std::move(json)};
            g_main_context_invoke(
                nullptr,
                +[](gpointer p) -> gboolean {
                    std::unique_ptr<pending_reply> r(static_cast<pending_reply*>(p));
                    g_ptr<JSCValue> answer(jsc_value_new_string(r->context, r->json.c_str()));
                    webkit_script_message_reply_return_value(r->reply, answer.get());
                    webkit_script_message_reply_unref(r->reply);
                    g_object_unref(r->context);
                    return G_SOURCE_REMOVE;
                },
                moved);
        });
        return TRUE;
    }

    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self_ptr) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            return FALSE;  // responses: the engine's own handling
        }
        const auto* self = static_cast<gtk_shell*>(self_ptr);
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string origin = self->config_->scheme + "://" + self->config_->scheme_host;
        switch (decide_navigation(uri != nullptr ? uri : "", origin)) {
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
        return FALSE;
    }

    static void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer) {
        const char* uri = webkit_web_view_get_uri(view);
        log_debug(std::string("page address: ") + (uri != nullptr ? uri : ""));
    }

    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        log_debug("page loaded");
        webkit_web_view_call_async_javascript_function(
            view, paint_probe, -1, nullptr, "tavro-probe", nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer) {
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(source), result, &error);
                if (value == nullptr) {
                    log_debug(std::string("paint probe failed: ") +
                              (error != nullptr ? error->message : "?"));
                    if (error != nullptr) g_error_free(error);
                    return;
                }
                gchar* path = jsc_value_to_string(value);
                if (path != nullptr && path[0] != '\0')
                    log_debug(std::string("first paint of sign-in page at ") + path);
                g_free(path);
                g_object_unref(value);
            },
            nullptr);
    }

    std::vector<std::unique_ptr<channel>> channels_;
    const shell_config* config_ = nullptr;
    int open_windows_ = 0;
};

}  // namespace

std::unique_ptr<shell> make_platform_shell() {
    return std::make_unique<gtk_shell>();
}

}  // namespace tavro::host
