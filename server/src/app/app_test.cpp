/*
 * Starts the whole App on a private temporary folder and a port the system picks. It checks that
 * one address serves both the API and the interface files, and that the secrets key is owner-only
 * and kept across starts. It also checks that a store that cannot open, an exposed key or a port
 * in use each make the constructor throw std::runtime_error.
 */
#include "app/app.hpp"

#include "http/testing/test_client.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace negova::app {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes out of each other's folders; remove_all
        // clears what an earlier run left.
        dir = fs::temp_directory_path() / ("negova-app-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "build");
        std::ofstream(dir / "build/index.html") << "<html>negova</html>";
        settings.host = "127.0.0.1";
        // Port 0 lets the system choose a free port, which app.port() then reports.
        settings.port = 0;
        settings.data_dir = dir / "data";
        settings.static_dir = dir / "build";
        settings.log_level = log::Level::warn;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    Settings settings;
};

TEST_F(AppTest, ServesApiAndInterfaceFromOneAddressThenStopsCleanly) {
    App app(settings);
    // run() blocks while serving, so it runs on its own thread until stop() and join.
    std::thread runner([&] { app.run(); });

    const auto health = http::testing::call(app.port(), "GET", "/api/v1/health");
    EXPECT_EQ(health.status, 200);
    const auto body = json::parse(health.body);
    EXPECT_EQ(body.at("data").at("database"), "sqlite");
    EXPECT_EQ(body.at("data").at("version"), NEGOVA_VERSION);
    // An interface path outside /api gets index.html from the static folder.
    EXPECT_EQ(http::testing::call(app.port(), "GET", "/ventas/nueva").body, "<html>negova</html>");
    EXPECT_TRUE(fs::exists(settings.data_dir / "negova.db"));

    app.stop();
    runner.join();
}

TEST_F(AppTest, TheSecretsKeyIsMadePrivateOnceAndAnExposedOneStopsStartUp) {
    { App first(settings); }
    const auto key = settings.data_dir / "secrets.key";
    ASSERT_TRUE(fs::exists(key));
    // Masking with perms::all compares only the permission bits: owner read and write, and nothing
    // for group or others.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(key, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    { App second(settings); }
    std::ifstream again(key, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before)
        << "a second start keeps the key";

    fs::permissions(key, fs::perms::others_read, fs::perm_options::add);
    try {
        App exposed(settings);
        ADD_FAILURE() << "started with a world-readable key";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
    }
}

TEST_F(AppTest, AStoreThatCannotOpenStopsStartUp) {
    // Port 1 is expected to refuse, and connect_timeout keeps the failed attempt short.
    settings.database_url = "postgresql://nadie@127.0.0.1:1/nada?connect_timeout=2";
    EXPECT_THROW(App{settings}, std::runtime_error);
}

TEST_F(AppTest, AnAddressInUseStopsStartUp) {
    App first(settings);
    settings.port = first.port();
    // A separate data folder keeps the store opening normally, so the failure can only come from
    // binding the taken port.
    settings.data_dir = dir / "data2";
    EXPECT_THROW(App{settings}, std::runtime_error);
}

}  // namespace
}  // namespace negova::app
