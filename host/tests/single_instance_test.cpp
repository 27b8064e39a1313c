/*
 * Tests the single-instance pieces: how a second start packs its working directory and arguments,
 * the message wire format, and the lock and endpoint names. It also tests decide_start and
 * settle_start, which repeats acquire and hand_over under an injected clock. ScriptedInstance
 * plays the lock from a letter script and moves a shared fake time on each offer. So waits are
 * checked exactly and nothing sleeps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/single_instance.hpp"

namespace negova::core {

TEST(SingleInstance, StartDataJoinsDirectoryAndArguments) {
    EXPECT_EQ(join_start_data("/home/ana", {}), "/home/ana");
    // Directory and arguments are joined with '|' as they are. An empty argument list gives the
    // directory alone.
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
        // Each encoded message begins with the "1542" prefix and a NUL byte, including the
        // all-empty one.
        EXPECT_TRUE(wire.starts_with(std::string("1542") + '\0'));
        EXPECT_EQ(decode_instance_message(wire), message) << message.start_data;
    }
}

TEST(SingleInstance, MalformedMessagesAreRejected) {
    using namespace std::string_literals;
    // Rejected: missing fields, a different prefix, a prefix with an extra digit, no prefix, an
    // extra field, and a message longer than kMaxInstanceMessage.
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
    // Both names append a fixed suffix to the identifier.
    EXPECT_EQ(lock_name("app.negova.desktop"), "app.negova.desktop-sim");
    EXPECT_EQ(message_endpoint_name("app.negova.desktop"), "app.negova.desktop-siw");
}

TEST(SingleInstance, StartDecision) {
    using enum platform::LockState;
    using enum StartDecision;
    using ms = std::chrono::milliseconds;
    // Held runs as first whatever the wait. A successful hand-over exits even after 6000 ms.
    // Without one, 4999 ms still waits, while 5000 ms runs without an endpoint. Unavailable runs
    // without an endpoint at once.
    const struct {
        platform::LockState lock;
        bool handed_over;
        ms waited;
        StartDecision expected;
    } cases[] = {
        {Held, false, ms(0), RunAsFirst},
        {Held, false, ms(9000), RunAsFirst},
        {Taken, true, ms(0), HandOverAndExit},
        {Taken, true, ms(6000), HandOverAndExit},  // a late answer still counts
        {Taken, false, ms(0), WaitForFirst},
        {Taken, false, ms(4999), WaitForFirst},
        {Taken, false, ms(5000), RunWithoutEndpoint},
        {Unavailable, false, ms(0), RunWithoutEndpoint},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decide_start(c.lock, c.handed_over, c.waited), c.expected)
            << static_cast<int>(c.lock) << " " << c.handed_over << " " << c.waited.count();
}

namespace {

using namespace std::chrono_literals;

// A lock and endpoint played from a script: one letter per round for the lock
// (H held, T taken, U unavailable; the last letter repeats) and the round from which the
// holder takes the message. Every offer costs `offer_cost` of the fake clock.
class ScriptedInstance final : public platform::Instance {
public:
    ScriptedInstance(std::string locks, int takes_from, std::chrono::milliseconds offer_cost,
                     std::chrono::steady_clock::time_point& now)
        : locks_(std::move(locks)), takes_from_(takes_from), offer_cost_(offer_cost), now_(now) {}

    platform::LockState acquire() override {
        // rounds_ counts acquire calls, and the index clamps to the last letter. "T" means taken
        // forever, and "TTTH" is taken for three rounds and held from the fourth.
        const char letter = locks_[std::min<std::size_t>(rounds_++, locks_.size() - 1)];
        return letter == 'H' ? platform::LockState::Held
                             : letter == 'T' ? platform::LockState::Taken : platform::LockState::Unavailable;
    }
    // Each offer records the message and advances the fake clock. It counts as taken once the
    // number of acquires so far has reached takes_from_; -1 never does.
    bool hand_over(std::string_view message) override {
        offers.emplace_back(message);
        now_ += offer_cost_;
        return takes_from_ >= 0 && rounds_ >= static_cast<std::size_t>(takes_from_);
    }
    void serve(platform::Platform&, std::function<void(std::string)>) override {}
    void release() override {}

    std::vector<std::string> offers;

private:
    std::string locks_;
    int takes_from_;
    std::chrono::milliseconds offer_cost_;
    // A reference to the test's time, so offers and the clock's pauses advance the same value.
    std::chrono::steady_clock::time_point& now_;
    std::size_t rounds_ = 0;
};

}  // namespace

TEST(SingleInstance, SettleStart) {
    using enum StartDecision;
    // Traced: with takes_from 4, four rounds make four offers and 300 ms pass. "Nobody answers"
    // makes 51 offers in 5000 ms, consistent with 100 ms between rounds. With 1500 ms offers,
    // 4×1500 + 300 = 6300 ms, so the loop stops after crossing 5000 ms.
    const struct {
        const char* what;
        std::string locks;
        int takes_from;  // first round (1-based) whose offer is taken; -1: never
        std::chrono::milliseconds offer_cost;
        StartDecision expected;
        std::size_t offers;
        std::chrono::milliseconds waited;
    } cases[] = {
        {"first start", "H", -1, 0ms, RunAsFirst, 0, 0ms},
        {"the first is listening", "T", 1, 0ms, HandOverAndExit, 1, 0ms},
        {"the first is still starting", "T", 4, 0ms, HandOverAndExit, 4, 300ms},
        {"the first died while we waited", "TTTH", -1, 0ms, RunAsFirst, 3, 300ms},
        {"nobody ever answers", "T", -1, 0ms, RunWithoutEndpoint, 51, 5000ms},
        {"every offer times out", "T", -1, 1500ms, RunWithoutEndpoint, 4, 6300ms},
        {"no private folder for the lock", "U", -1, 0ms, RunWithoutEndpoint, 0, 0ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::chrono::steady_clock::time_point now{};
        const auto start = now;
        ScriptedInstance instance(c.locks, c.takes_from, c.offer_cost, now);
        // The pause function only advances now, so settle_start's waiting costs no real time.
        const StartClock clock{[&] { return now; }, [&](std::chrono::milliseconds pause) { now += pause; }};
        EXPECT_EQ(settle_start(instance, "mensaje", clock), c.expected);
        EXPECT_EQ(instance.offers.size(), c.offers);
        for (const auto& offer : instance.offers) EXPECT_EQ(offer, "mensaje");
        // Total fake time spent on pauses and offer costs.
        EXPECT_EQ(now - start, c.waited);
    }
}

}  // namespace negova::core
