/*
 * Checks refuse_external_url, which decides whether an address may be handed to the desktop's
 * default handler. It answers nothing for an allowed address and a reason text for a refused one.
 * The allowed list keeps quotes, pipes, carets, spaces and '#' inside query text. The refused list
 * covers other schemes and scheme-relative or bare hosts. It also covers a missing host or
 * recipient, a leading space, and control characters anywhere in the address.
 */
#include <gtest/gtest.h>

#include "core/address_policy.hpp"

namespace negova::core {

TEST(AddressPolicy, AllowedAddressesAreHandedOverAsGiven) {
    const char* allowed[] = {
        "https://negova.app/ayuda",
        "http://127.0.0.1:8080/api/v1/desktop/latest.json",
        "HTTPS://Example.com",
        "https://wa.me/584141234567?text=Hola%20&a=1|b^c\"d'e",
        "https://api.whatsapp.com/send?phone=58414&text=Pedido #12 & más",
        "https://pagos.example.com/p?monto=10&ref=\"x\"",
        "mailto:ventas@example.com?subject=Factura&body=a|b",
        "tel:+58-414-1234567",
        "whatsapp://send?phone=584141234567&text=hola",
    };
    // std::nullopt means allowed; streaming the address names the failing entry in the test
    // output.
    for (const char* url : allowed) EXPECT_EQ(refuse_external_url(url), std::nullopt) << url;
}

TEST(AddressPolicy, OtherAddressesAreRefused) {
    const char* refused[] = {
        "",
        "javascript:alert(1)",
        "JavaScript:alert(1)",
        "file:///etc/passwd",
        "data:text/html,<script>alert(1)</script>",
        "blob:negova://app/1234",
        "negova://app/index.html",
        "ftp://example.com",
        "smb://server/share",
        "vbscript:msgbox",
        "https:evil.com",
        "https:///path",
        "http://",
        "mailto:",
        "tel:",
        "//example.com",
        "example.com",
        " https://example.com",
        "https://example.com/\nfile:///etc/passwd",
        "https://example.com/\tx",
        "https://example.com/\x7f",
        "1http://example.com",
    };
    // ASSERT rather than EXPECT, because dereferencing an empty reason on the next line would be
    // undefined.
    for (const char* url : refused) {
        const auto reason = refuse_external_url(url);
        ASSERT_TRUE(reason.has_value()) << url;
        // Every refused address gets the same message, so the reason never tells which rule
        // rejected it.
        EXPECT_EQ(*reason, "Dirección no permitida: solo se abren enlaces http, https, mailto, tel y WhatsApp.");
    }
}

}  // namespace negova::core
