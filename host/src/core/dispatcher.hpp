#pragma once
// Page → host calls: `{id, op, args}` in, `{id, ok, value | error}` out.
// Exactly the granted operations answer; every other name is refused with no effect.
#include <boost/json.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/platform.hpp"

namespace negova::core {

/// The Spanish error of a refused operation.
std::string refusal_message(std::string_view op);

/// What the dispatcher does besides talking to the platform.
struct HostActions {
    std::function<void()> close;    // the window's close request (hides it)
    std::function<void()> restart;  // a fresh copy of the program
};

class Dispatcher {
public:
    Dispatcher(platform::Platform& platform, HostActions actions);

    /// The operations the page may call: exactly the granted ones.
    std::vector<std::string_view> operations() const;

    /// Answers one request text; never throws.
    std::string handle(std::string_view request);

    /// Whether the page listens to `event`.
    bool has_listeners(std::string_view event) const;

    /// Sends an event to the page's listeners of it.
    void emit(std::string_view event, const boost::json::value& payload);

private:
    using Result = std::variant<boost::json::value, std::string>;  // value or error
    using Handler = std::function<Result(const boost::json::object& args)>;

    void add_handlers();
    Result with_window(const std::function<boost::json::value(platform::Window&)>& query);
    Result listen(const boost::json::object& args);
    Result unlisten(const boost::json::object& args);
    Result emit_from_page(const boost::json::object& args);
    Result open_external_url(const boost::json::object& args);

    platform::Platform& platform_;
    HostActions actions_;
    std::map<std::string_view, Handler> handlers_;
    std::map<std::string, std::set<std::int64_t>, std::less<>> listeners_;
    std::int64_t next_listener_ = 1;
};

}  // namespace negova::core
