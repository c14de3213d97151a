/*
 * Checks how decorators lay copies of their items along a spline and, for chains, how the links
 * are turned. Each test builds hidden originals and a host that carries both the spline and the
 * decorator. Waking the host makes the copies as its children, so the fields must be set before
 * that and the children can be read right after it, with no frame in between. The straight spline
 * makes the expected places simple fractions of its length.
 */
#include <vector>

#include "engine/core/BezierSpline.h"
#include "engine/platform/LogCapture.h"
#include "tests/world/MatchTestSupport.h"
#include "world/decor/SplineDecorator.h"
#include "world/decor/SplineDecoratorChain.h"

using namespace matchtest;

namespace {

class SplineDecoratorTest : public MatchTest {
  protected:
    // A straight spline from (0,0,0) to (30,0,0), even in its parameter.
    engine::BezierSpline& Line(engine::GameObject& on, bool loop = false) {
        auto& s = on.AddComponent<engine::BezierSpline>();
        // Each knot is a point with its incoming and outgoing handle as offsets. The control
        // points lie at x 0, 10, 20 and 30, so x is exactly 30 times the parameter on the open
        // spline.
        s.SetKnots({{engine::Vector3(0, 0, 0), engine::Vector3(0), engine::Vector3(10, 0, 0)},
                    {engine::Vector3(30, 0, 0), engine::Vector3(-10, 0, 0), engine::Vector3(0)}});
        // A loop adds a way back to the first knot, so the line from 0 to 30 then takes up only
        // the first half of the parameter.
        s.SetLoop(loop);
        return s;
    }
    engine::GameObject& Item(const char* name) {
        engine::GameObject& go = engine::GameObject::Create(name);
        engine::GameObject& link = engine::GameObject::Create("default");
        // The chain turns this child and not the copy itself, and the chain test finds it by the
        // name given here.
        link.transform().SetParent(&go.transform(), false);
        go.SetActive(false);  // the originals stay hidden
        return go;
    }
    // A decorator of kind T built inactive, its fields set, then woken.
    template <class T>
    T& Decorate(engine::GameObject& host, int frequency, std::vector<engine::GameObject*> its,
                bool loop = false) {
        host.SetActive(false);
        auto& d = host.AddComponent<T>();
        // The spline sits on the host itself, so moving the host moves the whole curve.
        d.spline = &Line(host, loop);
        d.frequency = frequency;
        for (auto* i : its) d.items.emplace_back(i);
        host.SetActive(true);
        return d;
    }
    // Direct children are enough to find the copies, since these hosts get no other children. They
    // come in the order in which they lie along the curve.
    static std::vector<engine::Transform*> Copies(engine::GameObject& host) {
        std::vector<engine::Transform*> out;
        for (int i = 0; i < host.transform().childCount(); ++i) out.push_back(host.transform().GetChild(i));
        return out;
    }
};

TEST_F(SplineDecoratorTest, CopiesLieAtEvenParametersOpenOrLooped) {
    EnterMatch();
    engine::GameObject& a = Item("Post");
    engine::GameObject& b = Item("Lamp");
    const struct {
        bool loop;
        std::vector<float> ts;
    } cases[] = {{false, {0, 1 / 3.0f, 2 / 3.0f, 1}}, {true, {0, 0.25f, 0.5f, 0.75f}}};
    for (const auto& c : cases) {
        engine::GameObject& host = engine::GameObject::Create("Decor");
        host.transform().SetPosition(engine::Vector3(100, 0, 50));
        auto& d = Decorate<SplineDecorator>(host, 2, {&a, &b}, c.loop);
        const auto copies = Copies(host);
        ASSERT_EQ(copies.size(), 4u) << c.loop;
        for (std::size_t k = 0; k < copies.size(); ++k) {
            // The decorator's own placement moves the copies once.
            const engine::Vector3 want = d.spline->GetPoint(c.ts[k]);
            EXPECT_NEAR(copies[k]->position().x, want.x, 1e-3f) << c.loop << k;
            EXPECT_NEAR(copies[k]->position().z, want.z, 1e-3f);
            // The originals are inactive, so the copies have to be switched on separately.
            EXPECT_TRUE(copies[k]->gameObject().activeSelf());
            EXPECT_EQ(copies[k]->gameObject().name(), k % 2 == 0 ? "Post" : "Lamp");
        }
        // Fixed numbers guard against an error in GetPoint that both sides above would share. With
        // the host at 100, a third of the open line is 110, and a quarter of the loop is half of
        // the line, 115.
        EXPECT_NEAR(d.spline->GetPoint(c.ts[1]).x, c.loop ? 115.0f : 110.0f, 1e-3f);
    }
}

TEST_F(SplineDecoratorTest, OneItemOnceLiesAtTheStartAndNothingIsMadeWithoutFrequencyOrItems) {
    EnterMatch();
    engine::GameObject& a = Item("Post");
    engine::GameObject& one = engine::GameObject::Create("One");
    // A single copy leaves no gap to divide the parameter by, so it has to fall back to the start.
    Decorate<SplineDecorator>(one, 1, {&a});
    ASSERT_EQ(Copies(one).size(), 1u);
    EXPECT_NEAR(Copies(one)[0]->position().x, 0.0f, 1e-4f);
    // A negative frequency must act like zero and not reach a count or a loop bound.
    for (int frequency : {0, -3}) {
        engine::GameObject& none = engine::GameObject::Create("None");
        Decorate<SplineDecoratorChain>(none, frequency, {&a});
        EXPECT_TRUE(Copies(none).empty()) << frequency;
    }
    engine::GameObject& empty = engine::GameObject::Create("Empty");
    Decorate<SplineDecorator>(empty, 3, {});
    EXPECT_TRUE(Copies(empty).empty());
}

TEST_F(SplineDecoratorTest, AChainSpreadsItsLinksToTheEndAndTurnsEverySecondOne) {
    EnterMatch();
    engine::GameObject& a = Item("LinkA");
    engine::GameObject& b = Item("LinkB");
    engine::GameObject& host = engine::GameObject::Create("Chain");
    Decorate<SplineDecoratorChain>(host, 4, {&a, &b});
    const auto links = Copies(host);
    ASSERT_EQ(links.size(), 8u);
    for (std::size_t k = 0; k < links.size(); ++k) {
        // Eight links leave seven gaps, so link 0 lies at x 0 and link 7 exactly at 30.
        EXPECT_NEAR(links[k]->position().x, 30.0f * static_cast<float>(k) / 7.0f, 1e-3f) << k;
        const engine::Transform* link = links[k]->Find("default");
        ASSERT_NE(link, nullptr);
        EXPECT_NEAR(link->eulerAngles().x, k % 2 == 1 ? 90.0f : 0.0f, 1e-2f) << k;
    }
}

TEST_F(SplineDecoratorTest, ACopyCountBeyondTheCapIsCutWithALine) {
    EnterMatch();
    engine::GameObject& a = Item("Post");
    engine::GameObject& host = engine::GameObject::Create("Many");
    // The capture has to exist before the host wakes, since the line is logged while the copies
    // are made.
    engine::LogCapture log;
    Decorate<SplineDecorator>(host, 100000, {&a});
    EXPECT_EQ(Copies(host).size(), static_cast<std::size_t>(SplineDecorator::kMaxCopies));
    EXPECT_TRUE(log.ContainsFragment(engine::LogLevel::Warning, "capped at 512 copies of 100000"));
}

TEST_F(SplineDecoratorTest, CopiesFaceAlongTheCurve) {
    EnterMatch();
    engine::GameObject& a = Item("Post");
    engine::GameObject& host = engine::GameObject::Create("Facing");
    // Written out without Decorate because lookForward must be set before the host wakes.
    host.SetActive(false);
    auto& d = host.AddComponent<SplineDecorator>();
    d.spline = &Line(host);
    d.frequency = 2;
    d.lookForward = true;
    d.items.emplace_back(&a);
    host.SetActive(true);
    // A forward vector has length 1, so an x of 1 leaves no room for any other direction.
    for (engine::Transform* c : Copies(host)) EXPECT_NEAR(c->forward().x, 1.0f, 1e-3f);
}

}  // namespace
