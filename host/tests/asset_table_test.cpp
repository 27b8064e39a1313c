/*
 * Tests AssetTable against the fixture bundle packed by the build. Every file of the fixture
 * folder must read back byte for byte, and the table may hold no extra entries. Lookups drop query
 * and fragment, decode percent escapes, try an ".html" suffix and fall back to "/index.html" for
 * anything else. Content types follow the extension. A bundle whose entries don't fit the blob is
 * rejected at construction, and unreadable entries are answered as missing. One table is built on
 * first use and shared by all tests.
 */
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/asset_table.hpp"
#include "fixture_bundle.hpp"

namespace negova::core {
namespace {

namespace fs = std::filesystem;

// Binary mode and whole-stream iterators give the exact bytes, so the comparison with the table
// sees line endings unchanged.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Function-local static: built once on first call, and its construction is thread-safe by the
// language rules. A constructor exception surfaces in whichever test calls it first.
const AssetTable& table() {
    static const AssetTable t(embedded::fixture_files());
    return t;
}

}  // namespace

TEST(AssetTable, EveryFileOfTheBuildFolderRoundTrips) {
    const fs::path root = NEGOVA_FIXTURE_DIR;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        // Keys are the path relative to the fixture root with forward slashes and a leading slash.
        // For example, root/_app/version.json becomes "/_app/version.json".
        const std::string key = "/" + fs::relative(entry.path(), root).generic_string();
        const auto bytes = table().read(key);
        ASSERT_TRUE(bytes.has_value()) << key;
        EXPECT_EQ(*bytes, read_file(entry.path())) << key;
        const auto asset = table().lookup(key);
        ASSERT_TRUE(asset.has_value()) << key;
        EXPECT_EQ(asset->key, key);
    }
    // Equal counts mean the table holds no entries beyond the folder's files. The lower bound of
    // five keeps an empty or half-copied fixture from passing vacuously.
    EXPECT_EQ(table().size(), files);
    EXPECT_GE(files, 5u);
}

TEST(AssetTable, LookupOrderAndFallback) {
    struct Case {
        std::string_view request;
        std::string_view key;
        std::string_view content_type;
    };
    // A request for "/ventas/resumen" finds "/ventas/resumen.html", so ".html" is tried before the
    // fallback. "/ventas" falls back even though files exist below it, so a folder does not count.
    // A trailing slash, "../" segments and the bad escape "%zz" all land on "/index.html" instead
    // of failing.
    const Case cases[] = {
        {"/", "/index.html", "text/html; charset=utf-8"},
        {"", "/index.html", "text/html; charset=utf-8"},
        {"/index.html", "/index.html", "text/html; charset=utf-8"},
        {"/ventas/nueva", "/index.html", "text/html; charset=utf-8"},
        {"/inventario", "/index.html", "text/html; charset=utf-8"},
        {"/home", "/index.html", "text/html; charset=utf-8"},
        {"/inventaroi/prodcutos/xyz", "/index.html", "text/html; charset=utf-8"},
        {"/ventas/resumen", "/ventas/resumen.html", "text/html; charset=utf-8"},
        {"/ventas/resumen.html", "/ventas/resumen.html", "text/html; charset=utf-8"},
        {"/ventas", "/index.html", "text/html; charset=utf-8"},
        {"/_app/version.json", "/_app/version.json", "application/json"},
        {"/_app/version.json?t=123", "/_app/version.json", "application/json"},
        {"/_app/version.json#frag", "/_app/version.json", "application/json"},
        {"/_app/immutable/app.css?v=1#x", "/_app/immutable/app.css", "text/css; charset=utf-8"},
        {"/_app/immutable/chunks/start.js", "/_app/immutable/chunks/start.js", "text/javascript; charset=utf-8"},
        {"/_app/immutable/blob.bin", "/_app/immutable/blob.bin", "application/octet-stream"},
        {"/plantilla%20productos.csv", "/plantilla productos.csv", "text/csv; charset=utf-8"},
        {"/inventario?tab=1#arriba", "/index.html", "text/html; charset=utf-8"},
        {"/ventas/nueva/", "/index.html", "text/html; charset=utf-8"},
        {"/../../etc/passwd", "/index.html", "text/html; charset=utf-8"},
        {"/%zz", "/index.html", "text/html; charset=utf-8"},
    };
    const auto index = table().read("/index.html");
    ASSERT_TRUE(index);
    for (const auto& c : cases) {
        const auto asset = table().lookup(c.request);
        ASSERT_TRUE(asset.has_value()) << c.request;
        EXPECT_EQ(asset->key, c.key) << c.request;
        EXPECT_EQ(asset->content_type, c.content_type) << c.request;
        // Fallbacks must carry the index page's bytes too, not only its key.
        if (c.key == "/index.html") {
            EXPECT_EQ(asset->bytes, *index) << c.request;
        }
    }
}

TEST(AssetTable, VersionFileIsJson) {
    const auto asset = table().lookup("/_app/version.json");
    ASSERT_TRUE(asset);
    boost::json::error_code ec;
    const auto value = boost::json::parse(asset->bytes, ec);
    ASSERT_FALSE(ec);
    EXPECT_TRUE(value.as_object().contains("version"));
}

// Extension matching ignores case (".HTML"). Only the last path segment counts, so the dot in
// "dir.d" gives no type. Unknown or missing extensions get application/octet-stream.
TEST(AssetTable, ContentTypeByExtension) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/a.HTML", "text/html; charset=utf-8"},     {"/a.webmanifest", "application/manifest+json"},
        {"/icons/i.png", "image/png"},               {"/f.woff2", "font/woff2"},
        {"/s.svg", "image/svg+xml"},                 {"/sw.js", "text/javascript; charset=utf-8"},
        {"/noext", "application/octet-stream"},      {"/dir.d/noext", "application/octet-stream"},
        {"/x.unknown", "application/octet-stream"},  {"/m.wasm", "application/wasm"},
    };
    for (const auto& [key, type] : cases) EXPECT_EQ(content_type_for(key), type) << key;
}

TEST(AssetTable, BrokenBundlesAreNotServed) {
    // Blob of four bytes. An entry whose numbers the constructor rejects throws runtime_error,
    // while one it accepts but cannot read back is served as missing.
    const unsigned char blob[] = {1, 2, 3, 4};
    const AssetEntry outside[] = {{"/index.html", 2, 10, 5}};
    EXPECT_THROW(AssetTable({blob, sizeof blob, outside}), std::runtime_error);

    const AssetEntry corrupt[] = {{"/index.html", 0, 4, 5}};
    const AssetTable table({blob, sizeof blob, corrupt});
    EXPECT_FALSE(table.read("/index.html"));
    // A fallback path fails as well, because the fallback target itself is unreadable.
    EXPECT_FALSE(table.lookup("/ventas"));

    // With no entries at all, even "/" finds nothing.
    const AssetTable empty({blob, sizeof blob, {}});
    EXPECT_FALSE(empty.lookup("/"));
}

}  // namespace negova::core
