/*
 * Supplies login tests with the content the login preloads, an anonymous service sign-in and a
 * view of the backend operations made after a given point. The helpers carry their asynchronous
 * work to its end before they return, so the next line of a test can rely on the result.
 */
#pragma once

#include <string>
#include <vector>

#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/services/AuthenticationService.h"
#include "ostrel/platform/services/OnlineServices.h"
#include "tests/support/BackendFixture.h"

namespace GameTests {

// A player with its own backend and, unless a test says otherwise, the content label that the
// login preloads.
class GameOnlineFixture : public Ostrel::Testing::BackendFixture {
protected:
    void AddPreloadContent(const std::string& label = "label") {
        Ostrel::ContentPackBuilder pack("login");
        pack.Add({"LoginPreload", "template", "LoginPreload.json", {label}},
                 std::string_view(R"({"name": "Preload"})"));
        Ostrel::ContentHandle added = Ostrel::Catalog::Current().AddCatalog(pack.ToMemorySource());
        StepUntil([&] { return added.IsDone(); });
        // A fatal assertion returns only from this helper. When it fails under SetUp, GoogleTest
        // skips the test body.
        ASSERT_EQ(added.Status(), Ostrel::OperationStatus::Succeeded) << added.Error();
    }

    void SignIn() {
        Ostrel::Task<> init = Ostrel::OnlineServices::InitializeAsync();
        Finish(init);
        Ostrel::Task<> signIn = Ostrel::OnlineServices::Authentication().SignInAnonymouslyAsync();
        Finish(signIn);
    }

    // The operations from index from on.
    std::vector<std::string> OperationsSince(std::size_t from) const {
        // The copy gives both iterators one vector to point into. With five operations, 3 answers
        // the last two and 9 is clamped to an empty list.
        const std::vector<std::string> all = Operations();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())),
                                        all.end());
    }

    std::string Device() const { return Ostrel::Application::DeviceUniqueIdentifier(); }
};

}  // namespace GameTests
