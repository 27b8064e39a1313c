/*
 * Table-driven tests of TrustedProxies::parse, contains and client_address. The first test checks
 * which X-Forwarded-For entry is taken as the client. The second checks the exact edges of
 * networks. The third checks the parsing of lists and the refusal text for each bad entry.
 */
#include "http/client_address.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace negova::http {
namespace {

// Built during static initialisation; a bad entry here would throw before any test runs.
const auto kProxies = TrustedProxies::parse("127.0.0.1, 10.0.0.0/8, ::1, fd00::/8");

TEST(ClientAddress, BelievesTheHeaderOnlyFromATrustedPeerAndOnlyUpToTheFirstStranger) {
    struct Case {
        std::string_view name;
        std::string_view peer;
        std::string_view forwarded_for;
        std::string_view client;
    };
    // The walk stops at the first untrusted entry from the right. So "nada" left of the client is
    // never parsed, while garbage or an empty entry reached before that point sends the answer
    // back to the peer. A trusted peer with an empty or blank header also gets itself back,
    // because the blank entry does not parse.
    const Case cases[] = {
        {"untrusted peer, forged header", "198.51.100.9", "203.0.113.7", "198.51.100.9"},
        {"untrusted mapped peer stays as seen", "::ffff:198.51.100.9", "203.0.113.7", "::ffff:198.51.100.9"},
        {"trusted peer, no header", "127.0.0.1", "", "127.0.0.1"},
        {"trusted peer, blank header", "127.0.0.1", "  ", "127.0.0.1"},
        {"trusted peer", "127.0.0.1", "203.0.113.7", "203.0.113.7"},
        {"forged entries left of the client", "127.0.0.1", "1.1.1.1, 203.0.113.7", "203.0.113.7"},
        {"chain of trusted proxies", "127.0.0.1", "203.0.113.7, 10.1.2.3, 10.0.0.5", "203.0.113.7"},
        {"spaces and tabs", "10.0.0.5", " 198.51.100.1 ,\t203.0.113.7\t, 10.0.0.6 ", "203.0.113.7"},
        {"every entry trusted: the farthest", "127.0.0.1", "10.0.0.9, 10.0.0.5", "10.0.0.9"},
        {"garbage left of the client is never read", "127.0.0.1", "nada, 203.0.113.7", "203.0.113.7"},
        {"garbage where the client should be", "127.0.0.1", "203.0.113.7, nada", "127.0.0.1"},
        {"garbage behind a trusted hop", "127.0.0.1", "nada, 10.0.0.5", "127.0.0.1"},
        {"empty entry on the right", "127.0.0.1", "203.0.113.7, ", "127.0.0.1"},
        {"empty entry behind a trusted hop", "127.0.0.1", "203.0.113.7,,10.0.0.5", "127.0.0.1"},
        {"IPv4 with a port", "127.0.0.1", "203.0.113.7:4711", "127.0.0.1"},
        {"IPv6 in brackets", "127.0.0.1", "[2001:db8::1]", "127.0.0.1"},
        {"IPv6 with brackets and port", "127.0.0.1", "[2001:db8::1]:443", "127.0.0.1"},
        {"IPv6 with a zone", "127.0.0.1", "fe80::1%eth0", "127.0.0.1"},
        {"a name", "127.0.0.1", "cliente.example", "127.0.0.1"},
        {"unknown", "127.0.0.1", "unknown", "127.0.0.1"},
        {"three parts", "127.0.0.1", "203.0.113", "127.0.0.1"},
        {"leading zero", "127.0.0.1", "203.0.113.07", "127.0.0.1"},
        {"NUL inside", "127.0.0.1", std::string_view("203.0.113.7\0x", 13), "127.0.0.1"},
        {"IPv6 client, canonical form", "::1", "2001:DB8:0:0::1", "2001:db8::1"},
        {"IPv6 proxy in a network", "fd12::3", "2001:db8::7", "2001:db8::7"},
        {"IPv6 peer outside the network", "fe00::1", "2001:db8::7", "fe00::1"},
        {"mapped peer matches IPv4 networks", "::ffff:10.0.0.1", "203.0.113.7", "203.0.113.7"},
        {"mapped trusted hop", "127.0.0.1", "203.0.113.7, ::ffff:10.0.0.5", "203.0.113.7"},
        {"mapped client written as IPv4", "127.0.0.1", "::ffff:203.0.113.7", "203.0.113.7"},
        {"peer with a zone is not trusted", "::1%1", "203.0.113.7", "::1%1"},
    };
    // The case name goes into the failure message, so a failing row can be told apart in the
    // shared loop.
    for (const auto& c : cases) {
        EXPECT_EQ(client_address(c.peer, c.forwarded_for, kProxies), c.client) << c.name;
    }
    // An empty list trusts nobody, not even loopback, so the header is ignored.
    EXPECT_EQ(client_address("127.0.0.1", "203.0.113.7", TrustedProxies::parse("")), "127.0.0.1");
}

TEST(ClientAddress, NetworksMatchUpToTheirEdges) {
    struct Case {
        std::string_view list;
        std::string_view address;
        bool inside;
    };
    const Case cases[] = {
        {"0.0.0.0/0", "198.51.100.1", true},
        {"0.0.0.0/0", "::ffff:1.2.3.4", true},
        {"0.0.0.0/0", "2001:db8::1", false},
        {"::/0", "2001:db8::1", true},
        {"::/0", "1.2.3.4", true},
        {"192.0.2.1/32", "192.0.2.1", true},
        {"192.0.2.1/32", "192.0.2.2", false},
        {"192.0.2.1", "192.0.2.1", true},
        {"2001:db8::1/128", "2001:db8::1", true},
        {"2001:db8::1/128", "2001:db8::2", false},
        {"192.0.2.0/25", "192.0.2.0", true},
        {"192.0.2.0/25", "192.0.2.127", true},
        {"192.0.2.0/25", "192.0.2.128", false},
        {"192.0.2.0/25", "192.0.1.255", false},
        {"10.0.0.0/8", "10.255.255.255", true},
        {"10.0.0.0/8", "11.0.0.0", false},
        {"10.0.0.0/8", "9.255.255.255", false},
        {"2001:db8::/33", "2001:db8:7fff:ffff::1", true},
        {"2001:db8::/33", "2001:db8:8000::", false},
        {"::ffff:10.0.0.0/104", "10.9.9.9", true},
        {"::ffff:10.0.0.0/104", "11.0.0.0", false},
        {"10.0.0.0/8", "", false},
        {"10.0.0.0/8", "10.0.0.1:80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrustedProxies::parse(c.list).contains(c.address), c.inside) << c.list << " " << c.address;
    }
}

TEST(ClientAddress, ReadsAListAndRefusesABadEntryByName) {
    EXPECT_TRUE(TrustedProxies::parse("").empty());
    EXPECT_TRUE(TrustedProxies::parse(" \t ").empty());
    const auto list = TrustedProxies::parse(" 127.0.0.1,10.0.0.0/8 , ::1,fd00::/8");
    // Entries with spaces on either side or none are read alike, and each of the four shapes is
    // present afterwards.
    for (const auto* address : {"127.0.0.1", "10.20.30.40", "::1", "fd00::9"}) {
        EXPECT_TRUE(list.contains(address)) << address;
    }

    struct Case {
        std::string_view list;
        std::string_view named;
    };
    // Each refusal must quote the bad entry. A network with host bits set must instead name the
    // network it would be, and an empty entry must mention "vacía".
    const Case cases[] = {
        {"127.0.0.1, 10.0.0.0/33", "\"10.0.0.0/33\""},
        {"::/129", "\"::/129\""},
        {"10.0.0.0/", "\"10.0.0.0/\""},
        {"10.0.0.0/08", "\"10.0.0.0/08\""},
        {"10.0.0.0/-1", "\"10.0.0.0/-1\""},
        {"10.0.0.0/+8", "\"10.0.0.0/+8\""},
        {"10.0.0.0/8/8", "\"10.0.0.0/8/8\""},
        {"10.0.0.1/8", "la red sería 10.0.0.0/8"},
        {"2001:db8::1/32", "la red sería 2001:db8::/32"},
        {"127.0.0.1:80", "\"127.0.0.1:80\""},
        {"[::1]", "\"[::1]\""},
        {"localhost", "\"localhost\""},
        {"fe80::1%eth0", "\"fe80::1%eth0\""},
        {"127.0.0.1,,::1", "vacía"},
        {"127.0.0.1,", "vacía"},
    };
    // A list that parses counts as a failure. An exception other than std::invalid_argument
    // escapes the try and fails the test.
    for (const auto& c : cases) {
        try {
            TrustedProxies::parse(c.list);
            ADD_FAILURE() << "accepted " << c.list;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string_view(e.what()).find(c.named), std::string_view::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace negova::http
