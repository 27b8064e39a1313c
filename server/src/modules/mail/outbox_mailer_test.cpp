#include "modules/mail/outbox_mailer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace negova::modules::mail {
namespace {

namespace fs = std::filesystem;

TEST(Outbox, WritesOneFilePerMessageWithHeadersThatCannotBeForged) {
    const auto dir = fs::temp_directory_path() / ("negova-outbox-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    OutboxMailer mailer(dir, "Negova <no-responder@negova.local>");
    mailer.send({"ana@example.com\r\nBcc: otro@example.com", "Código: 123456", "Tu código es 123456\n"});
    mailer.send({"luis@example.com", "Hola", "Texto"});

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 2u);
    std::sort(files.begin(), files.end());
    std::ifstream in(files[0]);
    std::stringstream text;
    text << in.rdbuf();
    const auto eml = text.str();
    EXPECT_NE(eml.find("To: ana@example.com  Bcc: otro@example.com\r\n"), std::string::npos);
    EXPECT_EQ(eml.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(eml.find("Subject: =?UTF-8?B?"), std::string::npos);
    // The body is quoted-printable UTF-8: "ó" travels as =C3=B3.
    EXPECT_NE(eml.find("\r\n\r\nTu c=C3=B3digo es 123456\r\n"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace negova::modules::mail
