/*
 * Splits a multipart/form-data body into its parts. parse_multipart checks the media type, takes
 * the boundary through parameter, and walks from delimiter to delimiter. Each part's header block
 * goes to read_part, which demands a form-data Content-Disposition with a name. Part bytes are
 * copied untouched, so binary content with CR LF survives. Any structural flaw throws bad_request
 * through malformed.
 */
#include "http/multipart.hpp"

#include "http/errors.hpp"

#include <algorithm>
#include <cctype>

namespace negova::http {
namespace {

// A 33rd part is refused rather than dropped.
constexpr std::size_t kMaxParts = 32;

[[noreturn]] void malformed() { throw ApiError(Errc::bad_request, "El formulario enviado no es válido"); }

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The rest of `text` from its first ';' on, or nothing.
std::string_view from_semicolon(std::string_view text) { return text.substr(std::min(text.find(';'), text.size())); }

// The value of `key` among "; key=value" parameters, quotes removed. A quoted value runs to its
// closing quote, so it may hold ';': browsers send a file name such as "factura; marzo.pdf" as it
// is (they write '"', CR and LF in names as %22, %0D and %0A).
std::string parameter(std::string_view header, std::string_view key) {
    // The loop steps from one ';' to the next, so the leading media type is never read as a
    // parameter.
    auto rest = from_semicolon(header);
    while (!rest.empty()) {
        rest.remove_prefix(1);
        const auto eq = rest.find('=');
        // A segment with no '=' before the next ';' is skipped; for example, "form-data; flag;
        // name=x" still finds name.
        if (eq == std::string_view::npos || eq > rest.find(';')) {
            rest = from_semicolon(rest);
            continue;
        }
        // The key is lowered here, so callers must pass a lower-case key.
        const bool wanted = lower(trim(rest.substr(0, eq))) == key;
        auto value = trim(rest.substr(eq + 1));
        // For name="a;b", value is "a;b" with quotes, close is 4, and the result is a;b. An
        // unclosed quote falls to the else branch and keeps its leading quote.
        const auto close = value.starts_with('"') ? value.find('"', 1) : std::string_view::npos;
        if (close != std::string_view::npos) {
            rest = from_semicolon(value.substr(close + 1));
            value = value.substr(1, close - 1);
        } else {
            rest = from_semicolon(value);
            value = trim(value.substr(0, value.find(';')));
        }
        // The first matching parameter wins; later duplicates are never reached.
        if (wanted) return std::string(value);
    }
    return {};
}

FormPart read_part(std::string_view headers, std::string_view data) {
    FormPart part;
    bool disposition = false;
    while (!headers.empty()) {
        // The last header line has no trailing CRLF, so npos takes the rest.
        const auto end = headers.find("\r\n");
        const auto line = headers.substr(0, end);
        headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) malformed();
        const auto name = lower(trim(line.substr(0, colon)));
        const auto value = trim(line.substr(colon + 1));
        if (name == "content-disposition") {
            // The disposition type must be form-data, in any case.
            if (lower(value.substr(0, value.find(';'))) != "form-data") malformed();
            disposition = true;
            part.name = parameter(value, "name");
            part.filename = parameter(value, "filename");
        } else if (name == "content-type") {
            part.content_type = std::string(value);
        }
    }
    // Unknown headers are ignored, but the part needs a disposition with a non-empty name. A
    // repeated disposition overwrites the earlier one.
    if (!disposition || part.name.empty()) malformed();
    part.data = std::string(data);
    return part;
}

}  // namespace

std::vector<FormPart> parse_multipart(const Request& request) {
    const auto type = request.header("Content-Type");
    if (lower(trim(type.substr(0, type.find(';')))) != "multipart/form-data") {
        throw ApiError(Errc::unsupported_media_type, "Envía el archivo como formulario multipart/form-data");
    }
    const auto boundary = parameter(type, "boundary");
    // 70 characters is the boundary limit set by RFC 2046.
    if (boundary.empty() || boundary.size() > 70) malformed();
    const std::string delimiter = "--" + boundary;
    const std::string_view body(request.body);

    // Any preamble before the first delimiter is skipped.
    auto at = body.find(delimiter);
    if (at == std::string_view::npos) malformed();
    std::vector<FormPart> parts;
    while (true) {
        at += delimiter.size();
        // "--" right after a delimiter closes the body, and anything after it is ignored.
        if (body.substr(at, 2) == "--") return parts;
        if (body.substr(at, 2) != "\r\n") malformed();
        at += 2;
        const auto headers_end = body.find("\r\n\r\n", at);
        if (headers_end == std::string_view::npos) malformed();
        const auto data_start = headers_end + 4;
        // The CRLF before a delimiter belongs to the delimiter, not the data. A bare "--XyZ"
        // inside the data does not end the part.
        const auto data_end = body.find("\r\n" + delimiter, data_start);
        if (data_end == std::string_view::npos) malformed();
        // Checked before the push, so at most kMaxParts parts are kept.
        if (parts.size() == kMaxParts) malformed();
        parts.push_back(read_part(body.substr(at, headers_end - at), body.substr(data_start, data_end - data_start)));
        // Moves to the start of the delimiter so the loop's next step lands just past it.
        at = data_end + 2;
    }
}

// Names are matched exactly and case-sensitively. The pointer stays valid only while parts is
// unchanged.
const FormPart* find_part(const std::vector<FormPart>& parts, std::string_view name) {
    const auto it = std::find_if(parts.begin(), parts.end(), [&](const FormPart& p) { return p.name == name; });
    return it == parts.end() ? nullptr : &*it;
}

}  // namespace negova::http
