#include "http/content_policy.hpp"

#include "http/log.hpp"
#include "http/public_address.hpp"
#include "http/static_files.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace negova::http {
namespace fs = std::filesystem;
namespace {

constexpr auto npos = std::string_view::npos;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// `word` (lower case) anywhere from `from` on, in any case, as HTML tag names are.
std::size_t find_ci(std::string_view text, std::string_view word, std::size_t from) {
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                                word.begin(), word.end(), [](char a, char b) { return ascii_lower(a) == b; });
    return it == text.end() ? npos : static_cast<std::size_t>(it - text.begin());
}

struct OpenTag {
    std::size_t end;  // the '>' that closes it
    bool has_src;
};

// Reads the attributes of a tag from just after its name; a '>' inside a quoted value does not end it.
std::optional<OpenTag> read_open_tag(std::string_view html, std::size_t at) {
    bool has_src = false;
    while (at < html.size()) {
        const char c = html[at];
        if (c == '>') return OpenTag{at, has_src};
        if (is_space(c) || c == '/') {
            ++at;
            continue;
        }
        const auto name_start = at;
        while (at < html.size() && !is_space(html[at]) && html[at] != '=' && html[at] != '>' && html[at] != '/') ++at;
        const auto name = html.substr(name_start, at - name_start);
        has_src = has_src || (name.size() == 3 && find_ci(name, "src", 0) == 0);
        while (at < html.size() && is_space(html[at])) ++at;
        if (at >= html.size() || html[at] != '=') continue;
        ++at;
        while (at < html.size() && is_space(html[at])) ++at;
        if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
            const auto close = html.find(html[at], at + 1);
            if (close == npos) return std::nullopt;
            at = close + 1;
        } else {
            while (at < html.size() && !is_space(html[at]) && html[at] != '>') ++at;
        }
    }
    return std::nullopt;
}

// The text of every <script> element without src, exactly as between its tags.
std::vector<std::string_view> inline_scripts(std::string_view html) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while ((at = find_ci(html, "<script", at)) != npos) {
        at += 7;
        if (at >= html.size()) break;
        if (!is_space(html[at]) && html[at] != '>' && html[at] != '/') continue;  // <scripts…>, not a script
        const auto tag = read_open_tag(html, at);
        if (!tag) break;
        const auto body = tag->end + 1;
        const auto close = find_ci(html, "</script", body);
        if (close == npos) break;
        if (!tag->has_src) out.push_back(html.substr(body, close - body));
        at = close + 8;
    }
    return out;
}

std::string sha256_source(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> base64{};
    const auto length = EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(size));
    return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), static_cast<std::size_t>(length)) +
           "'";
}

// Only letters, digits, dots, hyphens, a port and IPv6 brackets after the scheme: nothing that
// could end the directive or add a source of another kind.
bool is_plain_origin(std::string_view text) {
    for (const std::string_view scheme : {"https://", "http://"}) {
        if (text.starts_with(scheme)) return is_plain_host(text.substr(scheme.size()));
    }
    return false;
}

std::string connect_sources(const fs::path& origins_file) {
    std::string out;
    const auto text = read_file(origins_file);
    if (!text) return out;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        auto line = rest.substr(0, newline);
        rest = newline == npos ? std::string_view{} : rest.substr(newline + 1);
        while (!line.empty() && is_space(line.back())) line.remove_suffix(1);
        while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
        if (line.empty()) continue;
        if (!is_plain_origin(line)) {
            log::warn("origen inválido en " + origins_file.string() + ", se omite: " + std::string(line));
            continue;
        }
        out += " ";
        out += line;
    }
    return out;
}

std::string page_policy(std::string_view html, const std::string& connect) {
    std::string scripts;
    for (const auto script : inline_scripts(html)) {
        const auto source = sha256_source(script);
        if (scripts.find(source) != npos) continue;
        scripts += ' ';
        scripts += source;
    }
    // Styles stay open to inline text: Svelte's transitions and style: directives write style
    // attributes at run time, and the shell carries an inline <style> and style attributes.
    // Pictures may be any outside address a product names, QR codes are data: and local
    // previews blob:. The code reader's fallback decoder is WebAssembly served from 'self'.
    std::string policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
    policy += scripts;
    policy += "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https: http:; font-src 'self' data:; "
              "connect-src 'self'";
    policy += connect;
    policy += "; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'self'; form-action 'self'; "
              "frame-ancestors 'self'";
    return policy;
}

}  // namespace

PagePolicies::PagePolicies(const fs::path& root) : origins_file_(root / kConnectOriginsFile) {}

std::string PagePolicies::policy_for(const fs::path& page) const {
    std::error_code ec;
    const auto page_time = fs::last_write_time(page, ec);
    if (ec) return page_policy({}, connect_sources(origins_file_));
    auto origins_time = fs::last_write_time(origins_file_, ec);
    if (ec) origins_time = fs::file_time_type::min();

    const std::lock_guard lock(mutex_);
    if (const auto found = cache_.find(page);
        found != cache_.end() && found->second.page_time == page_time && found->second.origins_time == origins_time) {
        return found->second.policy;
    }
    const auto html = read_file(page);
    auto policy = page_policy(html.value_or(""), connect_sources(origins_file_));
    if (html) cache_[page] = Entry{page_time, origins_time, policy};
    return policy;
}

}  // namespace negova::http
