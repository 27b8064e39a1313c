#include "common/ids.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

namespace negova::common {
namespace {

TEST(Ids, AreUniqueAcrossThreadsAndIncreaseWithinEach) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 5000;
    std::vector<std::vector<std::string>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) made[t].push_back(new_id());
        });
    }
    for (auto& thread : threads) thread.join();

    std::set<std::string> all;
    for (const auto& ids : made) {
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
        for (const auto& id : ids) {
            EXPECT_TRUE(is_valid_id(id)) << id;
            all.insert(id);
        }
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(Ids, StartWithTheCreationSecondSoTheySortByTime) {
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    const auto id = new_id();
    const auto seconds = std::stoll(id.substr(0, 8), nullptr, 16);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, before + 1);
    // A later second sorts after, whatever the other bytes hold.
    EXPECT_LT(id, "ffffffff0000000000000000");
}

TEST(Ids, ValidityIsExactlyTwentyFourHexCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"507f1f77bcf86cd799439011", true},
        {"507F1F77BCF86CD799439011", true},
        {"507f1f77bcf86cd79943901", false},
        {"507f1f77bcf86cd7994390111", false},
        {"507f1f77bcf86cd79943901g", false},
        {"507f1f77bcf86cd79943901 ", false},
        {"../../../../etc/passwd00", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(is_valid_id(text), valid) << text;
}

}  // namespace
}  // namespace negova::common
