/*
 * Tests a component-based singleton by watching how an instance comes to exist, what happens to a
 * second one and what is answered after the first is gone. Service counts its initialisations per
 * instance and its destructions per type, so the tests can tell a fresh start from a repeated one.
 * EarlyCaller forces a lookup from inside another component's creation callback, and
 * ThrowingService fails during initialisation. Registration state belongs to the service type,
 * while the objects live in the active scene, so tests check both the answered reference and the
 * number of root objects.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ostrel/foundation/OstrelSingleton.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Scene.h"
#include "tests/support/PlayerFixture.h"

// A service in the global namespace: its full name is its bare name.
class GlobalService : public Game::OstrelSingleton<GlobalService> {
    OSTREL_OBJECT(GlobalService, Game::OstrelSingleton<GlobalService>)

public:
    GlobalService() = default;
};

namespace ServiceTests {

using namespace Ostrel;

// The using declaration makes the inherited destroyed flag public, so tests can read the state
// directly instead of inferring it from what Instance answers.
class Service : public Game::OstrelSingleton<Service> {
    OSTREL_OBJECT(Service, Game::OstrelSingleton<Service>)

public:
    Service() = default;
    using OstrelSingleton::_isDestroyed;
    // Per instance, so a refused duplicate still shows 0.
    int inits = 0;
    // Static, so the count can still be read once the instance itself is gone.
    inline static int destroyed = 0;

protected:
    void OnInit() override {
        OstrelSingleton::OnInit();
        // Counted after the base step, so a throw there would leave the count unchanged.
        ++inits;
    }
    void OnDestroy() override {
        OstrelSingleton::OnDestroy();
        ++destroyed;
    }
};

class ThrowingService : public Game::OstrelSingleton<ThrowingService> {
    OSTREL_OBJECT(ThrowingService, Game::OstrelSingleton<ThrowingService>)

public:
    ThrowingService() = default;
    int inits = 0;

protected:
    void OnInit() override {
        // Counted before the throw, so a second attempt would show as 2 even though no attempt
        // completes.
        ++inits;
        throw std::runtime_error("service init failed");
    }
};

// Asks for the service from its own creation callback, before the service component
// next to it on the same object has had its own.
class EarlyCaller : public Component {
    OSTREL_OBJECT(EarlyCaller, Component)

public:
    // Null until the creation callback has run.
    Ref<Service> seen;

protected:
    void OnCreate() override { seen = Service::Instance(); }
};

class OstrelSingletonTest : public Testing::PlayerFixture {
protected:
    // Counts only the active scene. An automatically created service object has no parent, so it
    // raises this by exactly one.
    static std::size_t RootCount() { return SceneManager::ActiveScene()->RootObjects().size(); }
};

TEST_F(OstrelSingletonTest, InstanceWithNoServiceCreatesBracketedObject) {
    // Asking without auto-creation must leave the scene empty, which the root count confirms.
    EXPECT_FALSE(Service::InstanceNotAutoCreate());
    EXPECT_EQ(RootCount(), 0u);

    const Ref<Service> service = Service::Instance();
    ASSERT_TRUE(service);
    EXPECT_EQ(service->inits, 1);
    const auto object = service->GetSceneObject();
    EXPECT_EQ(object->Name(), "[Service]");
    EXPECT_FALSE(object->GetTransform()->Parent());
    EXPECT_EQ(object->Components().size(), 2u);  // transform and the service
    EXPECT_EQ(RootCount(), 1u);

    EXPECT_TRUE(Service::Instance() == service);
    EXPECT_TRUE(Service::InstanceNotAutoCreate() == service);
    // An explicit Init on an initialised service must do nothing: inits stays at 1.
    service->Init();
    EXPECT_EQ(service->inits, 1);
    EXPECT_EQ(RootCount(), 1u);
}

TEST_F(OstrelSingletonTest, SceneComponentRegistersItselfAndIsAnswered) {
    // The object is active, so the creation callback runs during the add and registers the
    // service. Instance then has nothing to create, and "Managers" stays the only root.
    const auto carried = SceneObject::Create("Managers")->AddComponent<Service>();
    EXPECT_TRUE(Service::InstanceNotAutoCreate() == carried);
    EXPECT_TRUE(Service::Instance() == carried);
    EXPECT_EQ(carried->inits, 1);
    EXPECT_EQ(RootCount(), 1u);
}

TEST_F(OstrelSingletonTest, InstanceFindsComponentOnActiveObject) {
    // Created while inactive: no creation callback yet, so nothing registered.
    const auto object = SceneObject::Create("Managers");
    object->SetActive(false);
    const auto carried = object->AddComponent<Service>();
    EXPECT_FALSE(Service::InstanceNotAutoCreate());

    // Found only once the object is active; its creation callback registers it then.
    object->SetActive(true);
    EXPECT_TRUE(Service::Instance() == carried);
    EXPECT_EQ(carried->inits, 1);
    // The one root is "Managers"; a "[Service]" object created on top would make it 2.
    EXPECT_EQ(RootCount(), 1u);
}

TEST_F(OstrelSingletonTest, FoundBeforeItsCreationCallbackInitialisesOnce) {
    const auto object = SceneObject::Create("Managers");
    object->SetActive(false);
    // The order of the two adds matters: the caller's callback has to run first, while the service
    // is still unregistered.
    const auto caller = object->AddComponent<EarlyCaller>();
    const auto carried = object->AddComponent<Service>();

    object->SetActive(true);
    // The service was already initialised through the caller when its own callback ran. That
    // callback must not initialise it again or take it for a duplicate of itself; the step would
    // carry out a pending destruction of the object.
    Step();
    EXPECT_TRUE(caller->seen == carried);
    EXPECT_TRUE(Service::Instance() == carried);
    EXPECT_EQ(carried->inits, 1);
    EXPECT_TRUE(object);
    EXPECT_EQ(RootCount(), 1u);
}

TEST_F(OstrelSingletonTest, DuplicateDestroysItsOwnObject) {
    const auto first = SceneObject::Create("First")->AddComponent<Service>();
    const auto secondObject = SceneObject::Create("Second");
    const auto keep = SceneObject::Create("Child");
    const auto second = secondObject->AddComponent<Service>();
    // A duplicate is turned away before initialisation, and the registered instance stays the
    // answer.
    EXPECT_EQ(second->inits, 0);
    EXPECT_TRUE(Service::Instance() == first);

    Step();
    EXPECT_FALSE(secondObject);
    EXPECT_FALSE(second);
    EXPECT_TRUE(keep);
    EXPECT_TRUE(first);
    EXPECT_TRUE(Service::Instance() == first);
    // The end of the duplicate must not mark the service type as destroyed, or Instance would
    // answer none while the first one is alive.
    EXPECT_FALSE(Service::_isDestroyed);
    EXPECT_EQ(first->inits, 1);
    EXPECT_TRUE(log->Errors().empty());
}

TEST_F(OstrelSingletonTest, DestroyedServiceAnswersNoneWithOneErrorPerCall) {
    const auto service = Service::Instance();
    DestroyImmediate(service->GetSceneObject());
    EXPECT_TRUE(Service::_isDestroyed);
    EXPECT_EQ(Service::destroyed, 1);
    EXPECT_EQ(RootCount(), 0u);

    // Each Instance call logs one line, while InstanceNotAutoCreate stays silent: 3 errors after 4
    // questions.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Service::Instance());
    EXPECT_FALSE(Service::InstanceNotAutoCreate());
    EXPECT_EQ(log->Count("ServiceTests.Service null error"), 3u);
    EXPECT_EQ(log->Errors().size(), 3u);
    EXPECT_EQ(RootCount(), 0u);  // neither searched into existence nor created

    // A new component coming alive makes the service usable again.
    const auto next = SceneObject::Create("Next")->AddComponent<Service>();
    EXPECT_FALSE(Service::_isDestroyed);
    EXPECT_TRUE(Service::Instance() == next);
    EXPECT_EQ(next->inits, 1);
    // Still the three from before, so coming back to life logs nothing.
    EXPECT_EQ(log->Errors().size(), 3u);
}

TEST_F(OstrelSingletonTest, DestroyingOnlyTheComponentAlsoEndsTheService) {
    const auto service = Service::Instance();
    // Only the component goes here, not the object that carries it: the destroyed state follows
    // the component.
    DestroyImmediate(service);
    EXPECT_FALSE(Service::Instance());
    EXPECT_EQ(log->Count("ServiceTests.Service null error"), 1u);
}

TEST_F(OstrelSingletonTest, UnloadingTheServicesSceneEntersDestroyedState) {
    const auto level = SceneManager::CreateScene("Level");
    // The automatically created object lands in the active scene, so the service now belongs to
    // the level and goes away with it.
    SceneManager::SetActiveScene(level);
    const auto service = Service::Instance();
    EXPECT_TRUE(service->GetSceneObject()->GetScene() == level);

    SceneManager::UnloadScene(level);
    EXPECT_FALSE(service);
    EXPECT_FALSE(Service::Instance());
    EXPECT_EQ(log->Count("ServiceTests.Service null error"), 1u);
}

TEST_F(OstrelSingletonTest, GlobalServiceErrorLineUsesBareName) {
    EXPECT_EQ(TypeOf<GlobalService>().fullName, "GlobalService");
    DestroyImmediate(GlobalService::Instance()->GetSceneObject());
    EXPECT_FALSE(GlobalService::Instance());
    // The whole error list is compared, so exactly one line is allowed.
    EXPECT_EQ(log->Errors(), std::vector<std::string>{"GlobalService null error"});
}

TEST_F(OstrelSingletonTest, FailingOnInitInCreationCallbackStaysRegistered) {
    const auto carried = SceneObject::Create("Managers")->AddComponent<ThrowingService>();
    // The exception does not leave AddComponent; it ends up in the log and the component is kept.
    EXPECT_TRUE(log->Contains("service init failed"));
    EXPECT_TRUE(ThrowingService::Instance() == carried);
    // The failed initialisation counts as done, so Init does not run OnInit a second time.
    carried->Init();
    EXPECT_EQ(carried->inits, 1);
}

TEST_F(OstrelSingletonTest, ServiceTypeChainAndAddByType) {
    const TypeInfo& type = TypeOf<Service>();
    EXPECT_EQ(type.shortName, "Service");
    EXPECT_TRUE(type.IsA(TypeOf<AutoFindFieldComponent>()));
    EXPECT_TRUE(type.IsA(TypeOf<Component>()));
    // The generic base has type information but cannot be created by type; only the concrete
    // service can.
    EXPECT_FALSE(TypeOf<Game::OstrelSingleton<Service>>().CanCreate());

    // Adding through the type information must lead to the same registration as the templated add.
    const auto added = SceneObject::Create("Managers")->AddComponent(type);
    EXPECT_TRUE(Service::Instance() == added);
}

}  // namespace ServiceTests
