// The Cookie header. Two kinds of input, picked by the first byte:
// - a cookie name, then any header: a value found is a view into the header that follows
//   "name=" at the start of a pair, holds no ';' and no trailing space;
// - cookies a browser would send, built from the input: each name reads the value of its first
//   pair, a name not sent reads nothing, and a cookie written by add_cookie reads back.

#include "fuzz_check.hpp"
#include "http/cookies.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using negova::fuzz::require;
using namespace negova::http;

Request with_cookies(std::string header) {
    Request request;
    request.headers["Cookie"] = std::move(header);
    return request;
}

void any_header(FuzzedDataProvider& input) {
    const auto name = input.ConsumeRandomLengthString(16);
    const auto request = with_cookies(input.ConsumeRemainingBytesAsString());
    const auto value = cookie_value(request, name);
    if (!value) return;
    const std::string_view header = request.header("Cookie");
    require(negova::fuzz::inside(*value, header));
    require(value->find(';') == std::string_view::npos && !value->ends_with(' '));
    const auto start = static_cast<std::size_t>(value->data() - header.data());
    require(start > name.size() && header.substr(start - name.size() - 1, name.size() + 1) == name + "=");
    auto before = header.substr(0, start - name.size() - 1);
    while (before.ends_with(' ')) before.remove_suffix(1);
    require(before.empty() || before.ends_with(';'));
}

// What a browser may send as a cookie name or value: no separators, spaces or controls.
std::string token(FuzzedDataProvider& input, std::size_t max) {
    std::string out;
    for (const char c : input.ConsumeRandomLengthString(max)) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 0x20 && u < 0x7f && c != ';' && c != ',' && c != '=' && c != '"' && c != '\\') out += c;
    }
    return out;
}

void browser_cookies(FuzzedDataProvider& input) {
    std::vector<std::pair<std::string, std::string>> cookies(input.ConsumeIntegralInRange(0, 8));
    std::string header;
    for (auto& [name, value] : cookies) {
        name = token(input, 12);
        value = token(input, 40);
        if (!header.empty()) header += "; ";
        header += name + "=" + value;
    }
    const auto request = with_cookies(header);
    for (const auto& [name, value] : cookies) {
        std::string first;
        for (const auto& [n, v] : cookies) {
            if (n == name) {
                first = v;
                break;
            }
        }
        require(cookie_value(request, name) == first);
    }
    // Longer than any name above, so it cannot be one of them.
    const auto absent = "cookie_ausente_" + token(input, 12);
    require(!cookie_value(request, absent));

    Reply reply;
    const CookieSpec written{absent, token(input, 40), std::chrono::seconds(60), "/", input.ConsumeBool()};
    add_cookie(reply, written);
    require(reply.headers.size() == 1 && reply.headers.front().first == "Set-Cookie");
    const auto& line = reply.headers.front().second;
    header += (header.empty() ? "" : "; ") + line.substr(0, line.find(';'));
    require(cookie_value(with_cookies(header), absent) == written.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzedDataProvider input(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        any_header(input);
    } else {
        browser_cookies(input);
    }
    return 0;
}
