/*
 * Tests ImageStore in a fresh temporary folder for each test, removed in TearDown, with a photo
 * kind limited to 64 bytes. The sample pictures hold only the leading bytes image_type checks,
 * followed by filler. The tests cover type detection from bytes, parse_url accepting only the
 * store's own addresses, and which files sweep deletes.
 */
#include "modules/uploads/image_store.hpp"

#include "common/ids.hpp"
#include "http/testing/status_of.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace negova::modules::uploads {
namespace {

namespace fs = std::filesystem;
using http::testing::status_of;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "datos";
const std::string kJpeg = "\xFF\xD8\xFF\xE0jfif";
// Lengths are given because these literals contain NUL bytes, which would otherwise end the string
// early.
const std::string kWebp("RIFF\x10\0\0\0WEBPVP8 ", 16);
const std::string kGif("GIF89a\x01\0\x01\0", 10);

// The 64-byte limit keeps the too-large case small: kPng plus 64 filler bytes is over it.
constexpr ImageKind kPhotos{"fotos", "/fotos/", 64, true, "muy pesada", "no es imagen"};

class ImageStoreTest : public ::testing::Test {
protected:
    // A new id per fixture keeps runs and tests from sharing folders.
    fs::path dir = fs::temp_directory_path() / ("negova-images-" + common::new_id());
    ImageStore store{dir, kPhotos};
    std::string org = common::new_id();

    void TearDown() override { fs::remove_all(dir); }

    // Assumes `url` is one of the store's own addresses; parse_url's result is dereferenced
    // without a check.
    fs::path path_of(const std::string& url) {
        const auto name = store.parse_url(url, "");
        return dir / "fotos" / name->org_id / name->file;
    }
    void age(const fs::path& file, std::chrono::hours by) {
        // Moves the write time back so sweep's min_age cutoff treats the file as old.
        fs::last_write_time(file, fs::file_time_type::clock::now() - by);
    }
};

TEST_F(ImageStoreTest, TheTypeComesFromTheBytesNeverFromTheName) {
    struct Case {
        std::string bytes;
        const char* extension;  // nullptr: refused
    } cases[] = {{kPng, ".png"}, {kJpeg, ".jpg"}, {kWebp, ".webp"}, {kGif, ".gif"},
                 {"<svg onload=alert(1)>", nullptr}, {"%PDF-1.7", nullptr}, {"", nullptr}, {std::string("RIFF\0\0\0\0WAVE", 12), nullptr}};
    for (const auto& c : cases) {
        if (!c.extension) {
            // Text, a PDF header, empty input and a RIFF file that is not WebP are all refused
            // with 422. The save is attempted even with a base given.
            EXPECT_EQ(status_of([&] { store.save(org, c.bytes, "http://t"); }), 422) << c.bytes;
            continue;
        }
        // A base with a trailing slash still yields a single slash before the API root.
        const auto url = store.save(org, c.bytes, "https://tienda.example/");
        EXPECT_TRUE(url.starts_with("https://tienda.example/api/v1/fotos/" + org + "/")) << url;
        EXPECT_TRUE(url.ends_with(c.extension)) << url;
        // Parsing the address with the base without its slash still finds the same file, and read
        // returns the same bytes.
        EXPECT_EQ(store.read(org, store.parse_url(url, "https://tienda.example")->file), c.bytes);
    }
    EXPECT_EQ(status_of([&] { store.save(org, kPng + std::string(64, 'x'), ""); }), 413);
    // Logos and other print-bound kinds take PNG and JPEG only.
    const ImageStore logos{dir, ImageKind{"logos", "/logos/", 64, false, "", "solo PNG o JPEG"}};
    // A kind without `photos` refuses GIF bytes even though their signature is recognized for
    // photos.
    EXPECT_EQ(status_of([&] { logos.save(org, kGif, ""); }), 422);
}

TEST_F(ImageStoreTest, AddressesNameOnlyFilesTheStoreCouldHaveMade) {
    const auto url = store.save(org, kPng, "");
    const auto file = store.parse_url(url, "")->file;
    const auto path = "/api/v1/fotos/" + org + "/" + file;
    EXPECT_TRUE(store.parse_url("https://tienda.example" + path, "https://tienda.example/"));
    const std::string refused[] = {
        "https://evil.example/track?x=" + path,
        "//evil.example" + path,
        "https://evil.example" + path,
        "javascript:alert(1)//" + path,
        path + "?x=1",
        " " + path,
        "/api/v1/fotos/" + org + "/../" + org + "/" + file,
        "/api/v1/fotos/" + org + "/" + file + "/x",
        "/api/v1/fotos/../../etc/passwd",
        "/api/v1/fotos/" + org + "/" + std::string(43, '.') + ".png",
        "/api/v1/fotos/" + org + "/" + file.substr(0, 43) + ".svg",
        "/api/v1/otros/" + org + "/" + file,
    };
    // Each refused address fails either the exact-prefix check after the base or the is_name check
    // on the split-off names.
    for (const auto& u : refused) EXPECT_FALSE(store.parse_url(u, "https://tienda.example")) << u;
    EXPECT_FALSE(store.read("..", file));
    // Removing with another organization's id fails, and the owner can still remove the file on
    // the next line.
    EXPECT_FALSE(store.remove(common::new_id(), url, "")) << "another organization's picture";
    EXPECT_TRUE(store.remove(org, url, ""));
    EXPECT_FALSE(store.read(org, file));
}

TEST_F(ImageStoreTest, TheSweepTakesOnlyOldUnclaimedFilesAndUnfinishedWrites) {
    const auto kept_young = store.save(org, kPng, "");
    const auto claimed = store.save(org, kJpeg, "");
    const auto abandoned = store.save(org, kGif, "");
    const auto partial = path_of(abandoned).string() + ".part";
    std::ofstream(partial) << "medio";
    const auto stray = dir / "fotos" / org / "notas.txt";
    std::ofstream(stray) << "no es nuestro";
    // Everything except the young PNG is made 48 hours old, past the 24-hour min_age below.
    for (const auto& f : {path_of(claimed), path_of(abandoned), fs::path(partial), stray}) age(f, std::chrono::hours(48));

    const auto claimed_file = store.parse_url(claimed, "")->file;
    const auto removed =
        store.sweep([&](const ImageName& image) { return image.file == claimed_file; }, std::chrono::hours(24));
    // Two files go, the abandoned GIF and the `.part` file. The claimed JPEG is kept by the
    // callback and the stray text file because its name is not one the store makes.
    EXPECT_EQ(removed, 2u);
    EXPECT_TRUE(fs::exists(path_of(kept_young)));
    EXPECT_TRUE(fs::exists(path_of(claimed)));
    EXPECT_FALSE(fs::exists(path_of(abandoned)));
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_TRUE(fs::exists(stray)) << "files the store did not make are left alone";
}

}  // namespace
}  // namespace negova::modules::uploads
