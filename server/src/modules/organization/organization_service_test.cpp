/*
 * Exercises OrganizationService against the test store, one scenario per test: the team rules as a
 * table of refused calls, restaurant roles and their rights, the invitation link's lifecycle, an
 * existing account accepting through InvitationsService, settings merging with view defaults, and
 * logo upload and deletion. The fixture builds a Context around a RecordingMailer and a fresh data
 * directory, then the service. Owners come from a real signup verified with the mailed code.
 * Members come from an invitation whose token is read back from the recorded mail and used to sign
 * up. Every helper needs SetUp to have run, since ctx and service are optionals filled there.
 */
#include "modules/organization/organization_service.hpp"

#include "modules/organization/invitations_service.hpp"

#include "common/ids.hpp"
#include "common/validation.hpp"
#include "db/test_store.hpp"
#include "http/errors.hpp"
#include "http/testing/status_of.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/auth/sessions.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

namespace negova::modules::organization {
namespace {

namespace fs = std::filesystem;
namespace json = boost::json;
using http::testing::status_of;
using auth::testing::RecordingMailer;

// The upload accepts this value and answers a ".png" address; kJpeg is accepted and answers
// ".jpg".
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "datos";
const std::string kJpeg = "\xFF\xD8\xFF\xE0jfif";

class OrganizationServiceTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Without a database from StoreTest, nothing else is built, so ctx and service stay empty.
        if (!db) return;
        // A directory per test, named with a new id, keeps stored logos apart between tests;
        // TearDown removes it.
        data_dir = fs::temp_directory_path() / ("negova-org-" + common::new_id());
        // The mailer is passed by address, so every mail the service sends lands in `mailer`,
        // where last_token and the verification code are read.
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        ctx->data_dir = data_dir;
        // Both the invitation link and the logo addresses checked below begin with this public
        // address.
        ctx->auth.public_url = "https://negova.example";
        service.emplace(*ctx);
    }
    void TearDown() override {
        fs::remove_all(data_dir);
        StoreTest::TearDown();
    }

    // A new business and its owner; `plan` "starter" (shop) or "food" (restaurant).
    http::Actor new_owner(const std::string& email, const std::string& plan = "starter") {
        auto input = auth::testing::signup(email);
        input.selected_plan = plan;
        auth::Accounts accounts(*ctx);
        const auto user = accounts.register_account(input).user_id;
        // The mailer's last code for the address confirms the account, as a person would from the
        // mail.
        accounts.verify_email(email, mailer.last_code(email));
        return actor(user);
    }

    // The person as a session in their default organization would see them.
    http::Actor actor(const std::string& user_id) {
        // Only the membership in the user's default organization matches; `at(0)` throws when the
        // user has none.
        return db->read_value([&](db::Tx& tx) {
            const auto r = tx.query(
                "SELECT m.org_id, m.role FROM memberships m JOIN users u ON u._id = m.user_id"
                " AND u.default_organization_id = m.org_id WHERE m.user_id = $1",
                {user_id});
            // The session id is made up from the user id. A test that needs a real session
            // replaces it, as the existing-account test does.
            return http::Actor{user_id, r.rows.at(0).text(0), r.rows.at(0).text(1), {}, "s-" + user_id,
                               http::Credential::cookie};
        });
    }

    std::string last_token(const std::string& to) {
        const auto sent = mailer.sent();
        // Newest mail first, so after a repeated invitation the replacing token is the one found.
        for (auto m = sent.rbegin(); m != sent.rend(); ++m) {
            std::smatch found;
            // A token is exactly 43 characters from letters, digits, '_' and '-'. An address with
            // no such mail answers "".
            if (m->to == to && std::regex_search(m->text, found, std::regex("token=([A-Za-z0-9_-]{43})"))) return found[1];
        }
        return "";
    }

    // Signs `email` up through an invitation of `by`; answers the new member as an actor.
    http::Actor join(const http::Actor& by, const std::string& email, const std::string& role) {
        // The same client address is used for every invitation, so all of them count against one
        // mail limit.
        service->invite(by, email, role, "10.0.0.1");
        return accept(email, last_token(email));
    }
    http::Actor accept(const std::string& email, const std::string& token) {
        auto input = auth::testing::signup(email);
        input.invitation_token = token;
        // A new account signed up with the token, seen as an actor in its default organization.
        return actor(auth::Accounts(*ctx).register_account(input).user_id);
    }

    json::object member_of(const http::Actor& viewer, const std::string& user_id) {
        const auto view = service->view(viewer);
        for (const auto& u : view.at("users").as_array()) {
            // A user who is not a member of the viewer's organization yields an empty object,
            // which the tests use as "not a member".
            if (u.at("user_id") == user_id.c_str()) return u.as_object();
        }
        return {};
    }

    fs::path data_dir;
    RecordingMailer mailer;
    std::optional<Context> ctx;
    std::optional<OrganizationService> service;
};

// Each case must be refused with its status; the checks after the table confirm that no refused
// call changed anything.
TEST_P(OrganizationServiceTest, EveryTeamRuleHoldsOnTheService) {
    const auto owner = new_owner("duena@example.com");
    const auto admin = join(owner, "admin1@example.com", "admin");
    const auto admin2 = join(owner, "admin2@example.com", "admin");
    const auto employee = join(owner, "empleado@example.com", "employee");
    const auto stranger_owner = new_owner("otra@example.com");
    // A member of a second organization, for the 404 cases that reach across organizations.
    const auto stranger = join(stranger_owner, "ajeno@example.com", "viewer");
    // An empty Assignment, meaning no warehouse, venue or station.
    const Assignment none;

    struct Case {
        std::string what;
        std::function<void()> call;
        int status;
    };
    const Case cases[] = {
        {"admin changes another admin", [&] { service->change_role(admin, admin2.user_id, "employee"); }, 403},
        {"admin assigns another admin", [&] { service->assign(admin, admin2.user_id, none); }, 403},
        {"admin changes the owner", [&] { service->change_role(admin, owner.user_id, "viewer"); }, 403},
        {"admin assigns the owner", [&] { service->assign(admin, owner.user_id, none); }, 403},
        {"admin removes a member", [&] { service->remove_user(admin, employee.user_id); }, 403},
        {"admin grants admin", [&] { service->change_role(admin, employee.user_id, "admin"); }, 403},
        {"admin invites an admin", [&] { service->invite(admin, "nuevo@example.com", "admin", "10.0.0.1"); }, 403},
        {"admin changes own role", [&] { service->change_role(admin, admin.user_id, "viewer"); }, 403},
        {"employee changes a role", [&] { service->change_role(employee, admin.user_id, "viewer"); }, 403},
        {"employee invites", [&] { service->invite(employee, "nuevo@example.com", "viewer", "10.0.0.1"); }, 403},
        {"employee saves settings", [&] { service->update_settings(employee, json::parse(R"({"name":"X"})")); }, 403},
        {"owner demotes self", [&] { service->change_role(owner, owner.user_id, "admin"); }, 403},
        {"owner removes self", [&] { service->remove_user(owner, owner.user_id); }, 403},
        {"member of another organization", [&] { service->change_role(owner, stranger.user_id, "viewer"); }, 404},
        {"removal across organizations", [&] { service->remove_user(owner, stranger.user_id); }, 404},
        {"unknown member", [&] { service->assign(owner, common::new_id(), none); }, 404},
        {"restaurant role in a shop", [&] { service->change_role(owner, employee.user_id, "cajero"); }, 422},
        {"owner is not offered", [&] { service->change_role(owner, employee.user_id, "owner"); }, 422},
        {"unknown role in an invitation", [&] { service->invite(owner, "nuevo@example.com", "jefe", "10.0.0.1"); }, 422},
        {"warehouse of nowhere", [&] { service->assign(owner, employee.user_id, {"0123456789abcdef01234567", "", ""}); }, 422},
        {"venue of nowhere", [&] { service->assign(owner, employee.user_id, {"", "0123456789abcdef01234567", ""}); }, 422},
        {"station for a non-kitchen member", [&] { service->assign(owner, employee.user_id, {"", "", "x"}); }, 422},
        {"waiter right on an employee", [&] { service->set_mesero_puede_cobrar(owner, employee.user_id, true); }, 422},
        {"kitchen right on an employee", [&] { service->set_cocina_puede_gestionar_stock(owner, employee.user_id, true); }, 422},
        {"invite a member again", [&] { service->invite(owner, "empleado@example.com", "viewer", "10.0.0.1"); }, 409},
    };
    // status_of runs the call and reports the status it ends with. A call that returns normally
    // counts as 200, as the invitation test relies on.
    for (const auto& c : cases) EXPECT_EQ(status_of(c.call), c.status) << c.what;
    // The refused calls left the employee's and admin2's roles, and the other organization's
    // member, untouched.
    EXPECT_EQ(member_of(owner, employee.user_id).at("role"), "employee");
    EXPECT_EQ(member_of(owner, admin2.user_id).at("role"), "admin");
    EXPECT_EQ(member_of(stranger_owner, stranger.user_id).at("role"), "viewer");

    // What the same people may do.
    EXPECT_EQ(service->change_role(admin, employee.user_id, "VIEWER").at("role"), "viewer");
    EXPECT_EQ(service->change_role(owner, admin2.user_id, "employee").at("role"), "employee");
    // An administrator may assign themselves. An empty assignment answers a null warehouse_id.
    EXPECT_EQ(service->assign(admin, admin.user_id, none).at("warehouse_id"), nullptr);
    service->remove_user(owner, employee.user_id);
    EXPECT_TRUE(member_of(owner, employee.user_id).empty());
    // Three members remain: the owner and the two administrators. The other organization's people
    // are not counted.
    EXPECT_EQ(service->view(owner).at("stats").at("users").at("current"), 3);
}

TEST_P(OrganizationServiceTest, RestaurantRolesAndTheirExtraRights) {
    const auto owner = new_owner("chef@example.com", "food");
    // A restaurant plan does not offer the shop's "employee" role.
    EXPECT_EQ(status_of([&] { service->invite(owner, "e@example.com", "employee", "10.0.0.1"); }), 422);
    const auto mesero = join(owner, "mesero@example.com", "mesero");
    const auto cocina = join(owner, "cocina@example.com", "cocina");
    // Each extra right belongs to one role: the kitchen right on a waiter and the waiter right on
    // a kitchen member are both refused.
    EXPECT_EQ(status_of([&] { service->set_cocina_puede_gestionar_stock(owner, mesero.user_id, true); }), 422);
    EXPECT_EQ(status_of([&] { service->set_mesero_puede_cobrar(owner, cocina.user_id, true); }), 422);

    EXPECT_EQ(service->set_mesero_puede_cobrar(owner, mesero.user_id, true).at("mesero_puede_cobrar"), true);
    EXPECT_EQ(service->set_cocina_puede_gestionar_stock(owner, cocina.user_id, true).at("cocina_puede_gestionar_stock"), true);
    EXPECT_EQ(member_of(owner, mesero.user_id).at("mesero_puede_cobrar"), true);
    EXPECT_EQ(member_of(owner, cocina.user_id).at("cocina_puede_gestionar_stock"), true);

    // A right belongs to the role: changing the role drops it.
    EXPECT_EQ(service->change_role(owner, mesero.user_id, "cajero").at("mesero_puede_cobrar"), false);
    // Switching back to "mesero" does not restore the right: the earlier change to "cajero"
    // already cleared it.
    EXPECT_EQ(service->change_role(owner, mesero.user_id, "mesero").at("mesero_puede_cobrar"), false);
}

TEST_P(OrganizationServiceTest, AnInvitationIsSingleUseBoundToItsAddressAndExpires) {
    const auto owner = new_owner("duena@example.com");
    const auto sign_up = [&](const std::string& email, const std::string& token) {
        return status_of([&] { accept(email, token); });
    };

    // The address is given with capitals and a trailing space, and the mail is found under the
    // lower-cased, trimmed address.
    service->invite(owner, "Ana@Example.com ", "viewer", "10.0.0.1");
    const auto first = last_token("ana@example.com");
    ASSERT_FALSE(first.empty());
    const auto mail = mailer.sent().back();
    // The link carries the token, the percent-encoded address, the organization's name and the
    // role.
    EXPECT_NE(mail.text.find("https://negova.example/auth/register?token=" + first +
                             "&email=ana%40example.com&org_name=Negocio%20de%20Ana&role=viewer"),
              std::string::npos)
        << mail.text;
    EXPECT_EQ(sign_up("otro@example.com", first), 403);  // bound to the address it was sent to

    // Inviting again replaces the pending invitation.
    service->invite(owner, "ana@example.com", "employee", "10.0.0.1");
    const auto second = last_token("ana@example.com");
    // The first token stopped working once the second invitation replaced it.
    EXPECT_EQ(sign_up("ana@example.com", first), 400);
    EXPECT_EQ(sign_up("ana@example.com", second), 200);
    // The spent token is refused for any address (400), not only for the one it was bound to.
    EXPECT_EQ(sign_up("ana2@example.com", second), 400);  // spent

    service->invite(owner, "tarde@example.com", "viewer", "10.0.0.1");
    const auto late = last_token("tarde@example.com");
    // Pushing expires_at into the past stands in for seven days passing.
    db->write([](db::Tx& tx) {
        tx.execute("UPDATE invitations SET expires_at = '2020-01-01T00:00:00.000Z' WHERE email = 'tarde@example.com'");
    });
    EXPECT_EQ(sign_up("tarde@example.com", late), 400);

    const auto users = service->view(owner).at("users").as_array();
    // Only the owner and the one accepted invitee; the expired invitation added no one.
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1].at("email"), "ana@example.com");
    // The member joined with the role of the replacing invitation, not the first one.
    EXPECT_EQ(users[1].at("role"), "employee");
}

TEST_P(OrganizationServiceTest, AnExistingAccountJoinsOnlyByAcceptingItsInvitation) {
    const auto owner = new_owner("duena@example.com");
    auto pedro = new_owner("pedro@example.com");
    auth::SessionStart start;
    start.user_id = pedro.user_id;
    // A real session, so the test can check later that accepting moves it to the new organization.
    pedro.session_id = auth::create_session(*db, start).session_id;
    const auto intruder = new_owner("intrusa@example.com");
    InvitationsService invitations(*ctx);
    const auto pending_ids = [&](const http::Actor& who) {
        std::vector<std::string> ids;
        for (const auto& i : invitations.pending(who)) ids.emplace_back(i.at("_id").as_string());
        return ids;
    };

    // The inviter's answer and the mail are the same for an account and for a new address.
    const auto to_account = service->invite(owner, "pedro@example.com", "employee", "10.0.0.1");
    const auto account_mail = mailer.sent().back();
    const auto to_new = service->invite(owner, "nadie@example.com", "employee", "10.0.0.1");
    const auto new_mail = mailer.sent().back();
    EXPECT_EQ(to_account.at("email"), "pedro@example.com");
    // The answer has the same members for an existing account as for an unknown address, and the
    // mail has the same subject.
    EXPECT_EQ(to_account.size(), to_new.size());
    EXPECT_EQ(account_mail.subject, new_mail.subject);
    EXPECT_FALSE(last_token("pedro@example.com").empty());
    EXPECT_TRUE(member_of(owner, pedro.user_id).empty());
    // Signing up again with an address that already has an account is refused (409), even with a
    // valid token.
    EXPECT_EQ(status_of([&] { accept("pedro@example.com", last_token("pedro@example.com")); }), 409);

    const auto listed = invitations.pending(pedro);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].at("organization").at("_id"), owner.org_id.c_str());
    EXPECT_EQ(listed[0].at("role"), "employee");
    const std::string id(listed[0].at("_id").as_string());

    // Only its addressee may act on it.
    EXPECT_TRUE(pending_ids(intruder).empty());
    // The invitation is not the intruder's, so the answer is 404, the same as for an id that does
    // not exist.
    EXPECT_EQ(status_of([&] { invitations.accept(intruder, id); }), 404);
    EXPECT_EQ(status_of([&] { invitations.decline(intruder, id); }), 404);

    const auto accepted = invitations.accept(pedro, id);
    EXPECT_EQ(accepted.data.at("role"), "employee");
    EXPECT_EQ(member_of(owner, pedro.user_id).at("role"), "employee");
    // The session that accepted now works in the new organization.
    EXPECT_EQ(db->read_value([&](db::Tx& tx) {
        // The session row now points at the inviting organization.
        return tx.query("SELECT org_id FROM sessions WHERE _id = $1", {pedro.session_id}).rows.at(0).text(0);
    }), owner.org_id);
    EXPECT_TRUE(pending_ids(pedro).empty());
    // An accepted invitation is gone: accepting it again answers 404.
    EXPECT_EQ(status_of([&] { invitations.accept(pedro, id); }), 404);
    // Now that he is a member, inviting his address again is a 409.
    EXPECT_EQ(status_of([&] { service->invite(owner, "pedro@example.com", "viewer", "10.0.0.1"); }), 409);

    // Declined: gone, and no member. Expired: not offered, not accepted.
    service->invite(owner, "intrusa@example.com", "viewer", "10.0.0.1");
    const auto declined = pending_ids(intruder);
    ASSERT_EQ(declined.size(), 1u);
    // Declining removes the invitation without creating a membership.
    invitations.decline(intruder, declined[0]);
    EXPECT_TRUE(pending_ids(intruder).empty());
    EXPECT_TRUE(member_of(owner, intruder.user_id).empty());
    service->invite(owner, "intrusa@example.com", "viewer", "10.0.0.1");
    const auto late = pending_ids(intruder);
    ASSERT_EQ(late.size(), 1u);
    // This update expires every invitation in the table, which here is only the intruder's pending
    // one.
    db->write([](db::Tx& tx) { tx.execute("UPDATE invitations SET expires_at = '2020-01-01T00:00:00.000Z'"); });
    EXPECT_TRUE(pending_ids(intruder).empty());
    // An expired invitation is neither listed nor accepted.
    EXPECT_EQ(status_of([&] { invitations.accept(intruder, late[0]); }), 404);
    EXPECT_TRUE(member_of(owner, intruder.user_id).empty());
}

TEST_P(OrganizationServiceTest, SettingsMergeAndTheViewFillsDefaults) {
    const auto owner = new_owner("duena@example.com");
    const auto fresh = service->view(owner);
    EXPECT_EQ(fresh.at("current_user_role"), "owner");
    const auto& org = fresh.at("organization");
    // A new organization's view fills these defaults without them having been saved.
    EXPECT_EQ(org.at("timezone"), "America/Caracas");
    EXPECT_EQ(org.at("currency"), "USD");
    EXPECT_EQ(org.at("tipo_contribuyente"), "natural");
    EXPECT_EQ(org.at("subscription_plan"), "starter");
    // Every new business starts with its main warehouse.
    ASSERT_EQ(fresh.at("warehouses").as_array().size(), 1u);
    EXPECT_EQ(fresh.at("warehouses").at(0).at("name"), "Almacén Principal");
    EXPECT_EQ(fresh.at("stats").at("users").at("current"), 1);

    service->update_settings(owner, json::parse(R"({"name":"Bodega Luz","rif":"j123456789","estado":"Zulia",
        "telefono_oficial":"+58 261 555 1234","catalog_theme":"oscuro"})"));
    // Two calls merge: the second keeps the fields the first stored. subscription_plan is a
    // reserved key and is dropped, so the plan stays "starter".
    service->update_settings(owner, json::parse(R"({"currency":"VES","subscription_plan":"food"})"));
    // The bad RIF refuses the whole body, so "Otra" is never stored and the name stays "Bodega
    // Luz".
    EXPECT_EQ(status_of([&] { service->update_settings(owner, json::parse(R"({"rif":"123","name":"Otra"})")); }), 422);
    // A body that is not an object is refused.
    EXPECT_EQ(status_of([&] { service->update_settings(owner, json::parse("[1]")); }), 422);

    const auto saved = service->view(owner).at("organization");
    EXPECT_EQ(saved.at("name"), "Bodega Luz");
    // "j123456789" is upper-cased and split 1-8-1 into "J-12345678-9".
    EXPECT_EQ(saved.at("rif"), "J-12345678-9");
    EXPECT_EQ(saved.at("estado"), "Zulia");
    // "+58" becomes a leading 0 and the separators drop: "+58 261 555 1234" is stored as
    // "02615551234".
    EXPECT_EQ(saved.at("telefono_oficial"), "02615551234");
    EXPECT_EQ(saved.at("catalog_theme"), "oscuro");
    EXPECT_EQ(saved.at("currency"), "VES");
    EXPECT_EQ(saved.at("subscription_plan"), "starter");
}

TEST_P(OrganizationServiceTest, LogosAreCheckedStoredAndDeletedOnlyByTheirOrganization) {
    const auto owner = new_owner("duena@example.com");
    const auto other = new_owner("otra@example.com");
    EXPECT_EQ(status_of([&] { service->upload_logo(owner, "GIF89a..."); }), 422);
    // An empty upload is refused like any other file that is neither kind.
    EXPECT_EQ(status_of([&] { service->upload_logo(owner, ""); }), 422);
    // A valid PNG start followed by kMaxLogoBytes more bytes is over the limit, so the answer is
    // 413 rather than 422.
    EXPECT_EQ(status_of([&] { service->upload_logo(owner, kPng + std::string(kMaxLogoBytes, 'x')); }), 413);

    const auto url = service->upload_logo(owner, kPng);
    const auto jpeg = service->upload_logo(owner, kJpeg);
    const auto foreign = service->upload_logo(other, kPng);
    // The address is the public address, the logo route, the organization id, then the file name.
    ASSERT_TRUE(url.starts_with("https://negova.example/api/v1/organization/logo/" + owner.org_id + "/")) << url;
    EXPECT_TRUE(url.ends_with(".png"));
    EXPECT_TRUE(jpeg.ends_with(".jpg"));
    const auto logo = service->logos().parse_url(url, ctx->auth.public_url);
    ASSERT_TRUE(logo);
    EXPECT_TRUE(service->logos().read(owner.org_id, logo->file));
    // The file is stored under data_dir/logos/<org_id>/ with exactly the bytes sent.
    EXPECT_EQ(fs::file_size(data_dir / "logos" / owner.org_id / logo->file), kPng.size());

    // The record may name only this organization's own logos, by their exact address.
    const auto path = url.substr(std::string_view("https://negova.example").size());
    // Each variant is refused: another organization's logo, a different host, a host-relative "//"
    // form, a script prefix, and the right address with a query added.
    for (const auto& bad : {foreign, "https://evil.example/track?x=" + path, "//evil.example" + path,
                            "javascript:alert(1)//" + path, "https://evil.example" + path, url + "?v=2"}) {
        EXPECT_EQ(status_of([&] { service->update_settings(owner, json::object{{"logo_url", bad}}); }), 422) << bad;
    }
    // The host-less path to the organization's own logo is accepted and stored as sent, as is the
    // full address below.
    service->update_settings(owner, json::object{{"logo_url", path}});
    EXPECT_EQ(service->view(owner).at("organization").at("logo_url"), path.c_str());
    service->update_settings(owner, json::object{{"logo_url", url}});
    EXPECT_EQ(service->view(owner).at("organization").at("logo_url"), url.c_str());

    // Delete refuses another organization's logo, a path that climbs into another organization's
    // directory, a file name that was never uploaded, and a path outside the logo route.
    const std::string refused[] = {
        foreign,
        "https://negova.example/api/v1/organization/logo/" + owner.org_id + "/../" + other.org_id + "/x.png",
        "https://negova.example/api/v1/organization/logo/" + owner.org_id + "/" + std::string(43, 'a') + ".png",
        "/etc/passwd",
    };
    for (const auto& u : refused) EXPECT_EQ(status_of([&] { service->delete_logo(owner, u); }), 404) << u;
    // The other organization's logo survived the refused deletions.
    EXPECT_TRUE(service->logos().read(other.org_id, service->logos().parse_url(foreign, ctx->auth.public_url)->file));

    service->delete_logo(owner, url);
    EXPECT_FALSE(service->logos().read(owner.org_id, logo->file));
    // The record named the deleted file, so its logo_url is now null.
    EXPECT_EQ(service->view(owner).at("organization").at("logo_url"), nullptr);
    // A second delete of the same address finds nothing and answers 404.
    EXPECT_EQ(status_of([&] { service->delete_logo(owner, url); }), 404);
}

NEGOVA_ON_BOTH_DATABASES(OrganizationServiceTest);

}  // namespace
}  // namespace negova::modules::organization
