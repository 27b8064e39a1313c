/*
 * Tests multipart parsing: fields and binary files, refusal codes for wrong types and broken
 * bodies, and quoted names holding semicolons.
 */
#include "http/multipart.hpp"

#include "http/errors.hpp"

#include <gtest/gtest.h>

namespace negova::http {
namespace {

// Builds a request with the given body and Content-Type; the default declares boundary XyZ.
Request form(std::string body, std::string content_type = "multipart/form-data; boundary=XyZ") {
    Request r;
    r.body = std::move(body);
    r.headers["Content-Type"] = std::move(content_type);
    return r;
}

TEST(Multipart, ReadsFieldsAndFilesWithBinaryContent) {
    // The length is given explicitly because of the embedded NUL. The bytes end with "\r\n--Xy", a
    // prefix of the delimiter, which must not end the part.
    const std::string png("\x89PNG\r\n\x1a\n\0\r\n--Xy", 15);
    const auto parts = parse_multipart(form("--XyZ\r\nContent-Disposition: form-data; name=\"kind\"\r\n\r\nlogo\r\n"
                                            "--XyZ\r\ncontent-disposition: form-data; name=\"imagen\"; filename=\"a b.png\"\r\n"
                                            "Content-Type: image/png\r\n\r\n" +
                                            png + "\r\n--XyZ--\r\n"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "kind");
    EXPECT_EQ(parts[0].data, "logo");
    EXPECT_TRUE(parts[0].filename.empty());
    const auto* file = find_part(parts, "imagen");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->filename, "a b.png");
    EXPECT_EQ(file->content_type, "image/png");
    EXPECT_EQ(file->data, png);
    EXPECT_EQ(find_part(parts, "otro"), nullptr);
    // Covers an unquoted name, a quoted boundary, and a closing delimiter with no trailing CRLF.
    EXPECT_EQ(parse_multipart(form("--q\r\nContent-Disposition: form-data; name=a\r\n\r\n1\r\n--q--",
                                   "multipart/form-data; boundary=\"q\""))
                  .at(0)
                  .data,
              "1");
}

TEST(Multipart, RefusesOtherTypesAndMalformedBodies) {
    struct Case {
        std::string body;
        std::string type;
        Errc errc;
    };
    // The cases cover a non-multipart type, a missing boundary, no delimiter, no closing
    // delimiter, a part without a disposition, and a header line without a colon.
    const Case cases[] = {
        {"{}", "application/json", Errc::unsupported_media_type},
        {"--XyZ--", "multipart/form-data", Errc::bad_request},                                    // no boundary
        {"nothing here", "multipart/form-data; boundary=XyZ", Errc::bad_request},                 // no delimiter
        {"--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nsin fin", "multipart/form-data; boundary=XyZ",
         Errc::bad_request},                                                                       // unterminated
        {"--XyZ\r\nContent-Type: text/plain\r\n\r\nx\r\n--XyZ--", "multipart/form-data; boundary=XyZ",
         Errc::bad_request},                                                                       // no disposition
        {"--XyZ\r\nbroken header\r\n\r\nx\r\n--XyZ--", "multipart/form-data; boundary=XyZ", Errc::bad_request},
    };
    for (const auto& c : cases) {
        try {
            parse_multipart(form(c.body, c.type));
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const ApiError& e) {
            EXPECT_EQ(e.errc, c.errc) << c.body;
        }
    }
}

// Semicolons inside quoted name and filename values must stay in the values.
TEST(Multipart, QuotedNamesMayHoldSemicolons) {
    const auto parts = parse_multipart(
        form("--XyZ\r\nContent-Disposition: form-data; name=\"a;b\"\r\n\r\n1\r\n"
             "--XyZ\r\nContent-Disposition: form-data; name=\"imagen\"; filename=\"factura; marzo.png\"\r\n\r\n"
             "x\r\n--XyZ--"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "a;b");
    EXPECT_EQ(parts[1].name, "imagen");
    EXPECT_EQ(parts[1].filename, "factura; marzo.png");
}

}  // namespace
}  // namespace negova::http
