// multipart/form-data bodies. Two kinds of input, picked by the first byte:
// - raw: a Content-Type line, then the body. Only the two refusals may escape, every part has a
//   name, its data lies in the body in order, and the parts written out again read back the same.
// - a form a browser would send, built from the input: it reads back exactly, or is refused only
//   for an empty name or too many parts.

#include "fuzz_check.hpp"
#include "http/errors.hpp"
#include "http/multipart.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using negova::fuzz::require;
using namespace negova::http;

constexpr std::size_t kMaxParts = 32;  // the parser's limit

bool same(const std::vector<FormPart>& a, const std::vector<FormPart>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FormPart& x, const FormPart& y) {
        return x.name == y.name && x.filename == y.filename && x.content_type == y.content_type && x.data == y.data;
    });
}

Request form(std::string content_type, std::string body) {
    Request request;
    request.headers["Content-Type"] = std::move(content_type);
    request.body = std::move(body);
    return request;
}

// Browsers write '"', CR and LF in names and file names as %22, %0D and %0A.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

// A boundary that no part's data holds, as a browser picks one.
std::string boundary_for(const std::vector<FormPart>& parts) {
    for (int n = 0;; ++n) {
        const auto boundary = "----NegovaFuzz" + std::to_string(n);
        bool clash = false;
        for (const auto& part : parts) clash = clash || part.data.find(boundary) != std::string::npos;
        if (!clash) return boundary;
    }
}

// The body a browser sends for `parts`, and what the parser must read from it.
std::pair<std::string, std::vector<FormPart>> encode(const std::vector<FormPart>& parts, std::string_view boundary) {
    std::string body;
    std::vector<FormPart> expected;
    for (const auto& part : parts) {
        body += "--" + std::string(boundary) + "\r\nContent-Disposition: form-data; name=\"" + escaped(part.name) + "\"";
        if (!part.filename.empty()) body += "; filename=\"" + escaped(part.filename) + "\"";
        body += "\r\n";
        if (!part.content_type.empty()) body += "Content-Type: " + part.content_type + "\r\n";
        body += "\r\n" + part.data + "\r\n";
        expected.push_back({escaped(part.name), escaped(part.filename), part.content_type, part.data});
    }
    body += "--" + std::string(boundary) + "--\r\n";
    return {body, expected};
}

std::optional<std::vector<FormPart>> parse(const Request& request) {
    try {
        return parse_multipart(request);
    } catch (const ApiError& e) {
        require(e.errc == Errc::bad_request || e.errc == Errc::unsupported_media_type);
        return std::nullopt;
    }
}

void read_back(const std::vector<FormPart>& parts) {
    const auto boundary = boundary_for(parts);
    const auto [body, expected] = encode(parts, boundary);
    const auto again = parse(form("multipart/form-data; boundary=" + boundary, body));
    require(again && same(*again, expected));
}

void raw(std::string_view input) {
    const auto line_end = input.find('\n');
    if (line_end == std::string_view::npos) return;
    const auto request = form(std::string(input.substr(0, line_end)), std::string(input.substr(line_end + 1)));
    const auto parts = parse(request);
    if (!parts) return;
    require(parts->size() <= kMaxParts);
    const std::string_view body = request.body;
    std::size_t cursor = 0;
    for (const auto& part : *parts) {
        require(!part.name.empty());
        for (const auto& text : {part.name, part.filename, part.content_type}) {
            require(body.find(text) != std::string_view::npos);
        }
        const auto at = body.find(part.data, cursor);
        require(at != std::string_view::npos);
        cursor = at + part.data.size();
    }
    read_back(*parts);
}

void browser_form(FuzzedDataProvider& input) {
    static const char* const kTypes[] = {"", "image/png", "text/plain; charset=utf-8", "application/octet-stream"};
    std::vector<FormPart> parts(input.ConsumeIntegralInRange<std::size_t>(0, kMaxParts + 2));
    for (auto& part : parts) {
        part.name = input.ConsumeRandomLengthString(24);
        part.filename = input.ConsumeRandomLengthString(24);
        part.content_type = kTypes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kTypes) - 1)];
        part.data = input.ConsumeRandomLengthString(512);
    }
    const auto boundary = boundary_for(parts);
    const auto [body, expected] = encode(parts, boundary);
    const auto parsed = parse(form("multipart/form-data; boundary=\"" + boundary + "\"", body));
    bool refusable = parts.size() > kMaxParts;
    for (const auto& part : parts) refusable = refusable || part.name.empty();
    require(parsed ? !refusable && same(*parsed, expected) : refusable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0) {
        raw(negova::fuzz::as_text(data + 1, size - 1));
    } else {
        FuzzedDataProvider input(data + 1, size - 1);
        browser_form(input);
    }
    return 0;
}
