/*
 * Answers page calls by name. The constructor fills a name-to-handler map once, and handle parses
 * a request, validates its id, op and args, runs the matching handler, and wraps the returned
 * value-or-error variant into a reply. Window queries go through with_window, which turns a
 * missing main window into an error. Subscriptions are kept as per-event id sets so emit only
 * evaluates script in the page for events someone listens to. Closing and restarting are delegated
 * to the HostActions callbacks supplied by the owner.
 */
#include "core/dispatcher.hpp"

#include <algorithm>

#include "core/address_policy.hpp"
#include "core/bridge_script.hpp"
#include "core/identity.hpp"

namespace json = boost::json;

namespace negova::core {
namespace {

constexpr std::string_view kNoWindow = "La ventana principal no está disponible.";
constexpr std::string_view kNoUpdates = "La actualización automática todavía no está disponible en este equipo.";

// Both helpers produce the JSON object shapes the page expects for sizes and positions.
json::value size_json(platform::Size s) { return {{"width", s.width}, {"height", s.height}}; }
json::value position_json(platform::Position p) { return {{"x", p.x}, {"y", p.y}}; }

json::value monitor_json(const std::optional<platform::Monitor>& m) {
    // Absence of a monitor is reported as JSON null, not as an error.
    if (!m) return json::value(nullptr);
    return {{"name", m->name},
            {"position", position_json(m->position)},
            {"size", size_json(m->size)},
            {"scale_factor", m->scale_factor}};
}

// An argument that is missing or not a string yields no value, so callers can report it as
// missing.
std::optional<std::string> string_arg(const json::object& args, std::string_view name) {
    const auto* v = args.if_contains(name);
    if (!v || !v->is_string()) return std::nullopt;
    return std::string(v->get_string());
}

// Accepts any JSON number with an integral value: 7, 7u and 7.0 all give 7, while 7.5 or a uint64
// above INT64_MAX give nothing.
std::optional<std::int64_t> int_arg(const json::object& args, std::string_view name) {
    const auto* v = args.if_contains(name);
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64() && v->get_uint64() <= INT64_MAX) return static_cast<std::int64_t>(v->get_uint64());
    if (v->is_double() && v->get_double() == static_cast<double>(static_cast<std::int64_t>(v->get_double())))
        return static_cast<std::int64_t>(v->get_double());
    return std::nullopt;
}

// The id is echoed as given. The body goes under "value" on success or "error" on failure.
std::string reply(const json::value& id, bool ok, const json::value& body) {
    json::object out{{"id", id}, {"ok", ok}};
    out[ok ? "value" : "error"] = body;
    return json::serialize(out);
}

}  // namespace

std::string refusal_message(std::string_view op) {
    return "Operación no permitida: " + std::string(op);
}

// Names come out in map order, sorted, with aliases such as "listen" and "register_listener"
// listed separately.
std::vector<std::string_view> Dispatcher::operations() const {
    std::vector<std::string_view> names;
    for (const auto& [name, handler] : handlers_) names.push_back(name);
    return names;
}

Dispatcher::Dispatcher(platform::Platform& platform, HostActions actions)
    : platform_(platform), actions_(std::move(actions)) {
    add_handlers();
}

// Every window-dependent handler funnels through here so a missing main window becomes the same
// error message.
Dispatcher::Result Dispatcher::with_window(const std::function<json::value(platform::Window&)>& query) {
    auto* window = platform_.main_window();
    if (!window) return std::string(kNoWindow);
    return query(*window);
}

void Dispatcher::add_handlers() {
    // Each handler returns a copy of the captured value, so handlers never share mutable state.
    auto constant = [](json::value v) { return [v](const json::object&) -> Result { return v; }; };
    // The pick function sees a fresh WindowState on each call, never a cached one.
    auto state = [this](std::function<json::value(const platform::WindowState&)> pick) {
        return [this, pick](const json::object&) {
            return with_window([&](platform::Window& w) { return pick(w.state()); });
        };
    };
    // Adapts a no-argument Window member function into a handler that returns null on success.
    auto action = [this](void (platform::Window::*request)()) {
        return [this, request](const json::object&) {
            return with_window([&](platform::Window& w) {
                (w.*request)();
                return json::value(nullptr);
            });
        };
    };
    auto& h = handlers_;

    h["version"] = constant(json::string(kIdentity.version));
    h["identifier"] = constant(json::string(kIdentity.identifier));
    h["bundle_type"] = constant(nullptr);  // not installed from a package yet
    h["supports_multiple_windows"] = constant(false);
    h["runtime_version"] = [this](const json::object&) -> Result { return json::string(platform_.runtime_version()); };
    // Chained assignment gives both names the same handler.
    h["listen"] = h["register_listener"] = [this](const json::object& a) { return listen(a); };
    h["unlisten"] = h["remove_listener"] = [this](const json::object& a) { return unlisten(a); };
    h["emit"] = [this](const json::object& a) { return emit_from_page(a); };
    h["emit_to"] = [this](const json::object& a) -> Result {
        const auto target = string_arg(a, "target");
        // A missing target compares unequal to the label, so it gets the error with an empty name.
        if (target != kMainWindow.label) return std::string("Ventana desconocida: ") + target.value_or("");
        return emit_from_page(a);
    };

    h["is_maximized"] = state([](const auto& s) { return json::value(s.maximized); });
    h["is_minimized"] = state([](const auto& s) { return json::value(s.minimized); });
    h["is_fullscreen"] = state([](const auto& s) { return json::value(s.fullscreen); });
    h["is_focused"] = state([](const auto& s) { return json::value(s.focused); });
    h["is_visible"] = state([](const auto& s) { return json::value(s.visible); });
    h["title"] = state([](const auto& s) { return json::value(json::string(s.title)); });
    h["theme"] = state([](const auto& s) { return json::value(json::string(s.theme)); });
    h["inner_size"] = state([](const auto& s) { return size_json(s.inner_size); });
    h["outer_size"] = state([](const auto& s) { return size_json(s.outer_size); });
    h["inner_position"] = state([](const auto& s) { return position_json(s.inner_position); });
    h["outer_position"] = state([](const auto& s) { return position_json(s.outer_position); });
    h["scale_factor"] = state([](const auto& s) { return json::value(s.scale_factor); });
    // Because the web view fills the window, its size is reported as the inner size.
    h["webview_size"] = state([](const auto& s) { return size_json(s.inner_size); });
    // The web view fills the window: it has no native frame.
    h["webview_position"] = state([](const auto&) { return position_json({}); });
    h["is_decorated"] = state([](const auto&) { return json::value(kMainWindow.decorated); });
    h["is_always_on_top"] = state([](const auto&) { return json::value(kMainWindow.always_on_top); });
    // These always answer true, but they still fail while there is no main window because they go
    // through state().
    for (auto name : {"is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_enabled"})
        h[name] = state([](const auto&) { return json::value(true); });

    h["current_monitor"] = [this](const json::object&) {
        return with_window([](platform::Window& w) { return monitor_json(w.current_monitor()); });
    };
    h["primary_monitor"] = [this](const json::object&) {
        return with_window([](platform::Window& w) {
            const auto all = w.monitors();
            const auto it = std::find_if(all.begin(), all.end(), [](const auto& m) { return m.primary; });
            // The first monitor flagged primary wins. With none flagged, the answer is null.
            return monitor_json(it == all.end() ? std::nullopt : std::optional(*it));
        });
    };
    h["available_monitors"] = [this](const json::object&) {
        return with_window([](platform::Window& w) {
            json::array out;
            for (const auto& m : w.monitors()) out.push_back(monitor_json(m));
            return json::value(std::move(out));
        });
    };
    h["monitor_from_point"] = [this](const json::object& a) -> Result {
        const auto x = int_arg(a, "x");
        const auto y = int_arg(a, "y");
        // Coordinates are checked before the window, so missing input is reported even without a
        // window.
        if (!x || !y) return std::string("Faltan las coordenadas x e y.");
        return with_window([&](platform::Window& w) {
            for (const auto& m : w.monitors())
                if (*x >= m.position.x && *x < m.position.x + m.size.width && *y >= m.position.y &&
                    *y < m.position.y + m.size.height)
                    return monitor_json(m);
            return json::value(nullptr);
        });
    };
    h["cursor_position"] = [this](const json::object&) {
        return with_window([](platform::Window& w) { return position_json(w.cursor_position()); });
    };
    h["get_all_windows"] = constant(json::array{json::string(kMainWindow.label)});
    h["get_all_webviews"] = constant(json::array{{{"label", kMainWindow.label}, {"window", kMainWindow.label}}});

    h["minimize"] = action(&platform::Window::minimize);
    h["toggle_maximize"] = h["internal_toggle_maximize"] = action(&platform::Window::toggle_maximize);
    h["close"] = [this](const json::object&) -> Result {
        // The window's presence is checked here, but the actual hiding is left to the owner's
        // close callback.
        if (!platform_.main_window()) return std::string(kNoWindow);
        actions_.close();
        return json::value(nullptr);
    };
    h["start_dragging"] = [this](const json::object&) -> Result {
        auto* window = platform_.main_window();
        if (!window) return std::string(kNoWindow);
        // The platform refuses to drag without an active pointer press, and that refusal is
        // reported to the page.
        if (!window->start_dragging()) return std::string("No hay una pulsación del puntero para arrastrar la ventana.");
        return json::value(nullptr);
    };

    // All four updater operations exist only to answer with the same unavailability error.
    for (auto name : {"check", "download", "install", "download_and_install"})
        h[name] = [](const json::object&) -> Result { return std::string(kNoUpdates); };
    h["restart"] = [this](const json::object&) -> Result {
        // Restart needs no window and is delegated entirely to the owner.
        actions_.restart();
        return json::value(nullptr);
    };
    h["open_external_url"] = [this](const json::object& a) { return open_external_url(a); };
}

Dispatcher::Result Dispatcher::listen(const json::object& args) {
    const auto event = string_arg(args, "event");
    if (!event || event->empty()) return std::string("Falta el nombre del evento.");
    // Ids start at 1 and increase for the dispatcher's lifetime, so one event can hold many
    // subscriptions and ids are not reused.
    const auto id = next_listener_++;
    listeners_[*event].insert(id);
    return json::value(id);
}

Dispatcher::Result Dispatcher::unlisten(const json::object& args) {
    const auto event = string_arg(args, "event");
    const auto id = int_arg(args, "id");
    if (!event || !id) return std::string("Faltan el evento y el identificador de la suscripción.");
    const auto it = listeners_.find(*event);
    if (it != listeners_.end()) {
        // Removing an unknown event or id still succeeds. An emptied set is erased so
        // has_listeners turns false.
        it->second.erase(*id);
        if (it->second.empty()) listeners_.erase(it);
    }
    return json::value(nullptr);
}

Dispatcher::Result Dispatcher::emit_from_page(const json::object& args) {
    const auto event = string_arg(args, "event");
    if (!event || event->empty()) return std::string("Falta el nombre del evento.");
    const auto* payload = args.if_contains("payload");
    // A missing payload is sent as null. The event goes back to the page's own listeners through
    // emit.
    emit(*event, payload ? *payload : json::value(nullptr));
    return json::value(nullptr);
}

Dispatcher::Result Dispatcher::open_external_url(const json::object& args) {
    const auto url = string_arg(args, "url");
    if (!url) return std::string("Falta la dirección a abrir.");
    // The address policy runs before the shell. A refusal or a shell failure message each becomes
    // the error reply.
    if (auto refused = refuse_external_url(*url)) return *refused;
    if (auto failed = platform_.shell().open_uri(*url)) return *failed;
    return json::value(nullptr);
}

// A key is present only while its set is non-empty, because unlisten erases emptied sets.
bool Dispatcher::has_listeners(std::string_view event) const { return listeners_.find(event) != listeners_.end(); }

void Dispatcher::emit(std::string_view event, const json::value& payload) {
    auto* window = platform_.main_window();
    // Without a window or a listener the event is dropped silently, and no script is evaluated.
    if (window && has_listeners(event)) window->evaluate_script(emit_script(event, json::serialize(payload)));
}

std::string Dispatcher::handle(std::string_view request) {
    // The id starts as null so replies to unparsable requests still carry an id field.
    json::value id = nullptr;
    try {
        json::error_code ec;
        const json::value parsed = json::parse(request, ec);
        if (ec || !parsed.is_object()) return reply(id, false, "Solicitud inválida.");
        const auto& object = parsed.get_object();
        // Only number or string ids are echoed. Anything else is answered with null.
        if (const auto* given = object.if_contains("id"); given && (given->is_number() || given->is_string()))
            id = *given;
        const auto* op = object.if_contains("op");
        if (!op || !op->is_string()) return reply(id, false, "Solicitud inválida: falta la operación.");
        const auto* args = object.if_contains("args");
        if (args && !args->is_object() && !args->is_null())
            return reply(id, false, "Solicitud inválida: los argumentos deben ser un objeto.");
        const auto handler = handlers_.find(std::string_view(op->get_string()));
        if (handler == handlers_.end()) return reply(id, false, json::string(refusal_message(op->get_string())));
        // Absent or null args become an empty object, so handlers always receive an object.
        const Result result = handler->second(args && args->is_object() ? args->get_object() : json::object{});
        if (const auto* error = std::get_if<std::string>(&result)) return reply(id, false, json::string(*error));
        return reply(id, true, std::get<json::value>(result));
    } catch (const std::exception& e) {
        // Any std::exception from parsing or a handler becomes an error reply that keeps the id if
        // it was already read.
        return reply(id, false, json::string(std::string("Error interno del anfitrión: ") + e.what()));
    }
}

}  // namespace negova::core
