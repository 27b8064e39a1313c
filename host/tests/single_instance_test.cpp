#include <gtest/gtest.h>

#include "core/single_instance.hpp"

namespace negova::core {

TEST(SingleInstance, StartDataJoinsDirectoryAndArguments) {
    EXPECT_EQ(join_start_data("/home/ana", {}), "/home/ana");
    EXPECT_EQ(join_start_data("/home/ana", {"--x", "a b", "c|d"}), "/home/ana|--x|a b|c|d");
}

TEST(SingleInstance, MessageRoundTrips) {
    const InstanceMessage cases[] = {
        {"/home/ana", ""},
        {"/home/ana|uno|dos", "_TIME12345"},
        {"/tmp/con espacio|ñ|&|^|\"", "token-xyz"},
        {"", ""},
    };
    for (const auto& message : cases) {
        const std::string wire = encode(message);
        EXPECT_TRUE(wire.starts_with(std::string("1542") + '\0'));
        EXPECT_EQ(decode_instance_message(wire), message) << message.start_data;
    }
}

TEST(SingleInstance, MalformedMessagesAreRejected) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "",
        "1542",
        "1542\0token"s,
        "1543\0token\0/home"s,
        "15420\0\0/home"s,
        "\0\0/home"s,
        "1542\0t\0/home\0extra"s,
        "1542\0\0"s + std::string(kMaxInstanceMessage, 'a'),
    };
    for (const auto& bytes : cases) EXPECT_FALSE(decode_instance_message(bytes)) << bytes.size();
}

TEST(SingleInstance, Names) {
    EXPECT_EQ(lock_name("app.negova.desktop"), "app.negova.desktop-sim");
    EXPECT_EQ(message_endpoint_name("app.negova.desktop"), "app.negova.desktop-siw");
}

TEST(SingleInstance, StartDecision) {
    EXPECT_EQ(decide_start(true, false), StartDecision::RunAsFirst);
    EXPECT_EQ(decide_start(false, true), StartDecision::HandOverAndExit);
    EXPECT_EQ(decide_start(false, false), StartDecision::RunWithoutEndpoint);
}

}  // namespace negova::core
