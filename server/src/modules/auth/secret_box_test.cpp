/*
 * Tests SecretBox: the key file's creation, permission and size checks through from_file, and
 * seal/open round trips including forms open must reject. Each fixture test works in its own
 * temporary folder, removed before and after it.
 */
#include "modules/auth/secret_box.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace negova::modules::auth {
namespace {

namespace fs = std::filesystem;

class SecretKeyFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Named by process id so test processes running at once do not share a folder.
        dir = fs::temp_directory_path() / ("negova-key-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The SecretKeyError message, or "" when the file was accepted.
    std::string refusal(const fs::path& file) {
        try {
            SecretBox::from_file(file);
        } catch (const SecretKeyError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir;
};

TEST_F(SecretKeyFile, IsCreatedPrivateOnceAndOpensWhatItSealedAcrossStarts) {
    const auto file = dir / "secrets.key";
    // The folder does not exist yet; from_file creates it and the key.
    const auto first = SecretBox::from_file(file);
    EXPECT_EQ(fs::file_size(file), SecretBox::kKeySize);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const auto sealed = first->seal("JBFHX9CSUMMI2IFV");
    EXPECT_TRUE(sealed.starts_with("v1:"));
    EXPECT_NE(first->seal("JBFHX9CSUMMI2IFV"), sealed);  // a fresh nonce each time
    // A second from_file reads the same key back, as a later start would, and opens what the first
    // box sealed.
    EXPECT_EQ(SecretBox::from_file(file)->open(sealed), "JBFHX9CSUMMI2IFV");
}

TEST_F(SecretKeyFile, RefusesAFileOthersCanReadOrOfTheWrongSize) {
    fs::create_directories(dir);
    const struct {
        const char* name;
        std::string bytes;
        fs::perms perms;
        const char* says;
    } cases[] = {
        {"group-readable", std::string(32, 'k'), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, "chmod 600"},
        {"world-readable", std::string(32, 'k'), fs::perms::owner_read | fs::perms::others_read, "chmod 600"},
        {"short", std::string(31, 'k'), fs::perms::owner_read | fs::perms::owner_write, "32 bytes"},
        {"long", std::string(33, 'k'), fs::perms::owner_read | fs::perms::owner_write, "32 bytes"},
        {"empty", "", fs::perms::owner_read, "32 bytes"},
    };
    // The permission check comes before the size check, so the readable cases fail on "chmod 600"
    // despite 32 bytes, while "empty", readable only by its owner, reads 0 bytes and fails on
    // size.
    for (const auto& c : cases) {
        const auto file = dir / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        // Set after writing, so the mode under test is the case's own and not one left by the
        // umask.
        fs::permissions(file, c.perms);
        const auto why = refusal(file);
        EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
        // Every refusal must also name the file.
        EXPECT_NE(why.find(file.string()), std::string::npos) << c.name;
    }
}

TEST(SecretBox, OpensOnlyIntactFormsSealedUnderItsOwnKey) {
    const auto box = SecretBox::random();
    const auto sealed = box->seal("secreto");
    auto altered = sealed;
    // Three from the end of the 67-character form sits a character carrying only ciphertext bits,
    // not padding, so the change reaches the MAC check.
    altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
    // One form per refusal path: no prefix, empty, prefix only, bad base64, another version
    // prefix, an altered byte, and another key.
    const std::string cases[] = {
        "secreto", "", "v1:", "v1:no es base64", "v2:" + sealed.substr(3), altered, SecretBox::random()->seal("secreto"),
    };
    for (const auto& stored : cases) EXPECT_EQ(box->open(stored), std::nullopt) << stored;
    EXPECT_EQ(box->open(sealed), "secreto");
}

}  // namespace
}  // namespace negova::modules::auth
