/*
 * Tests StaticFiles through a Dispatcher, as the server reaches it, over a temporary tree built
 * once per suite. That tree holds assets of each known type, precompressed siblings, a page with
 * inline scripts, a list of connect origins and symlinks pointing inside and outside the root. The
 * helper get() builds a Request the way the parser would and hands it to the dispatcher;
 * directive() pulls one directive out of a security policy. A separate test rewrites files under a
 * fresh root to check that policies follow the rebuilt files.
 */
#include "http/dispatcher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace negova::http {
namespace {

namespace fs = std::filesystem;

// Creates missing parent folders first, so callers can write deep paths such as _app/immutable/
// directly.
void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Inline scripts in the shapes a page may hold them: the hashes below are of uno(), dos(),
// tres() and the last body with its line breaks and tabs, computed apart from the service.
constexpr std::string_view kPage =
    "<!doctype html><html><head>\n"
    "<!-- Must stay the first script -->\n"
    "<script src=\"/negova-bridge.js\"></script>\n"
    "<script>uno()</script>\n"
    "<SCRIPT type=\"module\">dos()</SCRIPT>\n"
    "<script data-x=\"a>b\">tres()</script>\n"
    "<script>uno()</script>\n"
    "<script src='/otro.js' async>ignorado()</script>\n"
    "</head><body><div style=\"display: contents\"><script>\n\t\tcuatro()\n</script></div></body></html>";
// Four hashes for four distinct inline bodies: the repeated uno() adds none, and the script with a
// src attribute adds none even though it has a body.
constexpr std::string_view kPageScripts =
    "script-src 'self' 'wasm-unsafe-eval' 'sha256-B70Sbd8v+ExNNAdGconLd+i8sdRwgv4tCLAk/5TbNlw=' "
    "'sha256-2zXmFdVQRHVSw8GU2W5+3+N3qMvYugeTHgLULFNVBGo=' 'sha256-Ju2oRJ8tfKGKU1ql6q7bJbC/41ED35VOeDERCRuMrig=' "
    "'sha256-nmbk1hHxKQTTl+8UOwQf/QSqd/Fh68uHbFuPqC2Fkao='";
// What the interface build lists, with lines that must never reach the policy.
constexpr std::string_view kConnectOrigins =
    "https://tasas.example.com\r\n"
    "http://127.0.0.1:3001\n"
    "\n"
    "  https://[::1]:8443  \n"
    "https://x.example; script-src *\n"
    "https://y.example 'unsafe-eval'\n"
    "javascript:alert(1)\n"
    "https://a.example/ruta\n"
    "ftp://b.example\n";

// One directive of a policy, "name …" without the separator.
std::string directive(std::string_view policy, std::string_view name) {
    // Finds the name followed by a space and cuts at the next ';'; for the last directive there is
    // none, so substr takes the rest. For example, "a x; b y" with "b" gives "b y".
    const auto at = policy.find(std::string(name) + " ");
    if (at == std::string_view::npos) return {};
    return std::string(policy.substr(at, policy.find(';', at) - at));
}

class StaticFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The tree is rebuilt from scratch in each run, so files left by an earlier run with the
        // same process id cannot change the results.
        base = fs::temp_directory_path() / ("negova-static-" + std::to_string(::getpid()));
        fs::remove_all(base);
        const auto root = base / "build";
        write(base / "secreto.txt", "SECRETO");
        write(root / "index.html", "<html>index</html>");
        write(root / "_app/immutable/entry.js", "console.log(1)");
        write(root / "_app/immutable/entry.js.br", "BROTLI");
        write(root / "_app/immutable/entry.js.gz", "GZIP");
        write(root / "_app/version.json", "{\"version\":\"1\"}");
        write(root / "service-worker.js", "self");
        // Each of these files holds its own name as content, so no body is empty and a link's
        // target can be recognised by what it serves.
        for (const auto* name : {"manifest.webmanifest", "app.wasm", "font.woff2", "icon.svg", "plantilla.csv",
                                 "app.css", "mod.mjs", "logo.png", "foto.jpg", "favicon.ico", "robots.txt",
                                 "entry.js.map", "datos.json", "sin-tipo.xyz"}) {
            write(root / name, name);
        }
        write(root / "pagina.html", kPage);
        write(root / "pagina.html.br", "BROTLI");
        write(root / "csp-connect.txt", kConnectOrigins);
        // fuera.txt and arriba lead outside build/, while enlace.txt stays inside it; serve() must
        // refuse the first two and serve the third.
        fs::create_symlink(base / "secreto.txt", root / "fuera.txt");
        fs::create_symlink(base, root / "arriba");
        fs::create_symlink(root / "robots.txt", root / "enlace.txt");
    }
    static void TearDownTestSuite() { fs::remove_all(base); }

    Reply get(std::string target, Headers headers = {}, Verb verb = Verb::get) {
        Request r;
        r.verb = verb;
        r.target = target;
        // split_target is dereferenced unchecked, so every target passed to get() must be one it
        // accepts.
        const auto t = split_target(r.target);
        r.path = std::string(t->path);
        r.raw_query = std::string(t->query);
        r.headers = std::move(headers);
        return dispatcher.handle(r);
    }

    static inline fs::path base;
    Router router;
    // base is set in SetUpTestSuite, which runs before any fixture object is built.
    Dispatcher dispatcher{router, Cors({}), StaticFiles(base / "build")};
};

TEST_F(StaticFilesTest, ServesEachTypeWithItsContentType) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/_app/immutable/entry.js", "text/javascript; charset=utf-8"},
        {"/mod.mjs", "text/javascript; charset=utf-8"},
        {"/app.css", "text/css; charset=utf-8"},
        {"/datos.json", "application/json; charset=utf-8"},
        {"/manifest.webmanifest", "application/manifest+json; charset=utf-8"},
        {"/app.wasm", "application/wasm"},
        {"/font.woff2", "font/woff2"},
        {"/icon.svg", "image/svg+xml"},
        {"/logo.png", "image/png"},
        {"/foto.jpg", "image/jpeg"},
        {"/favicon.ico", "image/x-icon"},
        {"/plantilla.csv", "text/csv; charset=utf-8"},
        {"/robots.txt", "text/plain; charset=utf-8"},
        {"/entry.js.map", "application/json; charset=utf-8"},
        {"/sin-tipo.xyz", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) {
        const auto reply = get(std::string(path));
        EXPECT_EQ(reply.status, 200) << path;
        EXPECT_EQ(reply.header("Content-Type"), type) << path;
        EXPECT_FALSE(reply.body.empty()) << path;
    }
}

TEST_F(StaticFilesTest, CachesImmutableAssetsLongAndTheShellNever) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/_app/immutable/entry.js", "public, max-age=31536000, immutable"},
        {"/", "no-cache"},
        {"/index.html", "no-cache"},
        {"/ventas/nueva", "no-cache"},
        {"/_app/version.json", "no-cache"},
        {"/service-worker.js", "no-cache"},
        {"/robots.txt", "no-cache"},
    };
    // Every path except the hashed asset, including the fallback route and the unhashed
    // _app/version.json, must revalidate.
    for (const auto& [path, cache] : cases) EXPECT_EQ(get(std::string(path)).header("Cache-Control"), cache) << path;
}

TEST_F(StaticFilesTest, FallsBackToTheShellExceptUnderApp) {
    // Paths naming no file get the shell, even with an escape or a query; missing names under
    // /_app/ get 404.
    const std::pair<std::string_view, int> cases[] = {
        {"/", 200},
        {"/ventas/nueva", 200},
        {"/catalogo/mi%20tienda?x=1", 200},
        {"/inventario/", 200},
        {"/_app/immutable/falta.js", 404},
        {"/_app/nada.css", 404},
    };
    for (const auto& [path, status] : cases) {
        const auto reply = get(std::string(path));
        EXPECT_EQ(reply.status, status) << path;
        if (status == 200) {
            EXPECT_EQ(reply.body, "<html>index</html>") << path;
        }
    }
}

TEST_F(StaticFilesTest, PicksPrecompressedSiblingsTheClientAccepts) {
    struct Case {
        std::string accept;
        std::string_view body;
        std::string_view encoding;
    };
    // "br;q=0, gzip" refuses br but accepts gzip; "br;q=0.0" and "identity" accept neither, so the
    // uncompressed file is sent.
    const Case cases[] = {
        {"gzip, deflate, br", "BROTLI", "br"},
        {"br;q=1.0", "BROTLI", "br"},
        {"gzip", "GZIP", "gzip"},
        {"br;q=0, gzip", "GZIP", "gzip"},
        {"br;q=0.0", "console.log(1)", ""},
        {"", "console.log(1)", ""},
        {"identity", "console.log(1)", ""},
    };
    for (const auto& c : cases) {
        const auto reply = get("/_app/immutable/entry.js", {{"Accept-Encoding", c.accept}});
        EXPECT_EQ(reply.body, c.body) << c.accept;
        EXPECT_EQ(reply.header("Content-Encoding"), c.encoding) << c.accept;
        EXPECT_EQ(reply.header("Content-Type"), "text/javascript; charset=utf-8");
        EXPECT_NE(reply.header("Vary").find("Accept-Encoding"), std::string::npos);
    }
}

TEST_F(StaticFilesTest, AnswersNotModifiedForTheSameEtagAndHeadWithoutBody) {
    const auto first = get("/robots.txt");
    const auto etag = std::string(first.header("ETag"));
    ASSERT_FALSE(etag.empty());
    // Sending back the exact tag gives 304 with no body.
    const auto again = get("/robots.txt", {{"If-None-Match", etag}});
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.omit_body);
    // HEAD keeps status 200 but marks its body as not to be sent.
    const auto head = get("/robots.txt", {}, Verb::head);
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.omit_body);
}

TEST_F(StaticFilesTest, NoPathLeavesTheFolder) {
    const std::string_view cases[] = {
        "/../secreto.txt",
        "/../../../../etc/passwd",
        "/%2e%2e/secreto.txt",
        "/%2E%2E/%2E%2E/etc/passwd",
        "/a/%2f..%2f..%2fsecreto.txt",
        "/..%2fsecreto.txt",
        "/..%5csecreto.txt",
        "/a\\..\\..\\secreto.txt",
        "/index.html%00.png",
        "/%c0%ae%c0%ae/secreto.txt",
        "/%ff%fe",
        "/fuera.txt",
        "/arriba/secreto.txt",
    };
    for (const auto path : cases) {
        const auto reply = get(std::string(path));
        // Either code is accepted, since some paths are refused before the file system is touched
        // (400) and others only after resolving (404).
        EXPECT_TRUE(reply.status == 400 || reply.status == 404) << path << " " << reply.status;
        EXPECT_EQ(reply.body.find("SECRETO"), std::string::npos) << path;
    }
    // A link that stays inside the folder is an ordinary file.
    EXPECT_EQ(get("/enlace.txt").body, "robots.txt");
}

TEST_F(StaticFilesTest, OnlyGetAndHeadReachTheFiles) {
    // A POST to an existing file is not served, and an unknown API path gets the JSON 404 rather
    // than the shell.
    EXPECT_EQ(get("/index.html", {}, Verb::post).status, 404);
    EXPECT_EQ(get("/api/v1/nada").status, 404);
    EXPECT_EQ(get("/api/v1/nada").header("Content-Type"), "application/json; charset=utf-8");
}

TEST_F(StaticFilesTest, PagesCarryTheHashesOfTheirOwnInlineScripts) {
    EXPECT_EQ(get("/pagina.html").header("Content-Security-Policy"),
              "default-src 'self'; " + std::string(kPageScripts) +
                  "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https: http:; "
                  "font-src 'self' data:; connect-src 'self' https://tasas.example.com http://127.0.0.1:3001 "
                  "https://[::1]:8443; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'self'; "
                  "form-action 'self'; frame-ancestors 'self'");
    const auto etag = std::string(get("/pagina.html").header("ETag"));
    // HEAD, 304 and brotli answers must all carry the same script hashes as the plain page.
    const std::pair<std::string, Reply> answers[] = {
        {"HEAD", get("/pagina.html", {}, Verb::head)},
        {"304", get("/pagina.html", {{"If-None-Match", etag}})},
        {"br", get("/pagina.html", {{"Accept-Encoding", "br"}})},
    };
    for (const auto& [how, reply] : answers) {
        EXPECT_EQ(directive(reply.header("Content-Security-Policy"), "script-src"), kPageScripts) << how;
    }
    EXPECT_EQ(answers[2].second.header("Content-Encoding"), "br");
    // The shell and every client route it stands in for: no inline script, no hash.
    for (const auto* path : {"/", "/index.html", "/ventas/nueva"}) {
        // The shell has no inline script, so its script-src has no hash.
        EXPECT_EQ(directive(get(path).header("Content-Security-Policy"), "script-src"), "script-src 'self' 'wasm-unsafe-eval'") << path;
    }
}

TEST_F(StaticFilesTest, EverythingButPagesOnlyRefusesFraming) {
    for (const auto* path : {"/_app/immutable/entry.js", "/app.css", "/robots.txt", "/csp-connect.txt",
                             "/_app/immutable/falta.js", "/api/v1/nada", "/../secreto.txt"}) {
        // Non-HTML files and error answers, including an unknown API path and a refused traversal,
        // carry only the framing rule.
        EXPECT_EQ(get(path).header("Content-Security-Policy"), "frame-ancestors 'self'") << path;
    }
}

TEST(StaticFiles, ARebuiltInterfaceGetsItsNewHashesAndOrigins) {
    const auto root = fs::temp_directory_path() / ("negova-rebuilt-" + std::to_string(::getpid()));
    fs::remove_all(root);
    write(root / "index.html", "<script>antes()</script>");
    const StaticFiles files(root);
    Request request;
    request.verb = Verb::get;
    request.path = "/";
    const auto policy = [&] { return std::string(files.serve(request).header("Content-Security-Policy")); };
    const auto later = [](const fs::path& file) {
        // Moving the write time one second forward gives the rewritten file a write time different
        // from the one already served, even when both writes land within the file system's
        // timestamp resolution.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    };

    EXPECT_EQ(directive(policy(), "script-src"),
              "script-src 'self' 'wasm-unsafe-eval' 'sha256-rabj3BGKBK7ZrHbITBveYWaDtQiIltfUZmyn9m5PW94='");
    EXPECT_EQ(directive(policy(), "connect-src"), "connect-src 'self'");

    write(root / "index.html", "<script>despues()</script>");
    later(root / "index.html");
    EXPECT_EQ(directive(policy(), "script-src"),
              "script-src 'self' 'wasm-unsafe-eval' 'sha256-h10ws+zDxZkioHuWlpBmP0VCC0PqtSQtNGQIjF2Ym0M='");

    write(root / "csp-connect.txt", "https://tasas.example.com\n");
    // The origins file appears only after the first request, yet the next policy already lists its
    // origin.
    EXPECT_EQ(directive(policy(), "connect-src"), "connect-src 'self' https://tasas.example.com");
    write(root / "csp-connect.txt", "https://otra.example.com\n");
    later(root / "csp-connect.txt");
    EXPECT_EQ(directive(policy(), "connect-src"), "connect-src 'self' https://otra.example.com");
    fs::remove_all(root);
}

TEST(StaticFiles, RefusesAMissingFolder) {
    // A root that does not exist makes the constructor throw.
    EXPECT_THROW(StaticFiles("/no/existe/negova"), std::runtime_error);
}

}  // namespace
}  // namespace negova::http
