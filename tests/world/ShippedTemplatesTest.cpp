/*
 * Takes the shipped prop table, the material range and three match scenes and checks that the
 * templates and objects they name work in a running match. The template tests enter a match,
 * instantiate one copy at a time, look at its components and get rid of it before the next.
 * ShownByUse stands apart: it turns a record into the set of effect names a use would show, and
 * the first test holds the record's own names against that set. Where a LogCapture is open, an
 * error logged on the way fails the test even if the objects look right.
 */
#include <set>
#include <string>

#include "data/Global.h"
#include "data/PropConfig.h"
#include "engine/core/Object.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/LogCapture.h"
#include "tests/world/MatchTestSupport.h"
#include "world/decor/SplineDecorator.h"
#include "world/effects/ParticleEffect.h"
#include "world/props/GameStartComp.h"
#include "world/props/PointTarget.h"
#include "world/props/Prop.h"
#include "world/props/PropMaterial.h"

using namespace matchtest;

namespace {

class ShippedTemplatesTest : public MatchTest {};

// The effects a use of the prop shows, by the path its effect type takes. A
// buffer or a drop shows none its record names: a heal shows the match's heal
// effect and a trap its burst, both chosen by prop type.
std::set<std::string> ShownByUse(const protoPB::SkillJsonStruct& p) {
    std::set<std::string> shown;
    const auto add = [&shown](const std::string& name) {
        if (!name.empty()) shown.insert(name);
    };
    const auto byType = [&add](protoPB::EPropType type) {
        // The template's own name goes in, since a name in the table matches only if it is the one
        // chosen for the type; a type without a template adds nothing.
        if (const auto tmpl = Global::Instance().GetPropEffectPrefab(type)) add(tmpl->name());
    };
    const bool heals = p.effectparamvalue() > 0 || p.durendeffectparamvalue() > 0;
    switch (p.effecttype()) {
        case protoPB::PeAttack: {
            // A delayed attack's one-shot comes before its targets are known.
            const bool onTarget = p.parent() == protoPB::Target || p.parent() == protoPB::TargetPosition;
            // With a delay of 1 and Target as parent the one-shot is left out, so a record naming
            // one there fails the test below unless another effect has that name; with a delay of
            // 0, or another parent, it counts as shown.
            if (p.delaychecktargettime() <= 0 || !onTarget) add(p.effectanime());
            add(p.dureffectanime());
            if (p.effectparamvalue() > 0) byType(protoPB::ZhiXueCao);
            break;
        }
        case protoPB::PeFlySpell:
        case protoPB::PeSpawnAttack:
            add(p.dureffectanime());  // the spell
            add(p.effectanime());     // its blast
            break;
        case protoPB::PeBuffer:
            // A healing buffer counts only when it works on blood; one that restores another field
            // shows no heal effect.
            if (heals && PropConfig::GetBufferRoleField(p.effectparam()) == protoPB::RfBlood)
                byType(protoPB::ZhiXueCao);
            break;
        case protoPB::PeDrop:
            if (p.istrigger()) byType(p.proptype());
            break;
        default:
            break;
    }
    return shown;
}

// A name the table gives a prop is seen when that prop is used.
TEST_F(ShippedTemplatesTest, EveryEffectTheTableNamesShowsWhenItsPropIsUsed) {
    EnterMatch();
    for (const auto& [type, record] : Global::Instance().PropCfg.AllProps()) {
        SCOPED_TRACE(record->name());
        const std::set<std::string> shown = ShownByUse(*record);
        for (const std::string* name : {&record->effectanime(), &record->dureffectanime()}) {
            if (!name->empty()) {
                // The check runs one way: each name in the record must be in the set, while the
                // set may hold more, such as a heal effect the record does not name.
                EXPECT_EQ(shown.count(*name), 1u) << *name;
            }
        }
    }
}

// Every prop the table names lies on the map as its own kind, with its own look.
TEST_F(ShippedTemplatesTest, EveryPropTemplateIsAPropOfItsTypeWithACollider) {
    EnterMatch();
    engine::LogCapture log;
    for (const auto& [type, record] : Global::Instance().PropCfg.AllProps()) {
        if (record->prefabname().empty()) continue;
        const auto tmpl = Global::Instance().GetPropPrefab(type);
        ASSERT_NE(tmpl, nullptr) << record->prefabname();
        engine::GameObject* copy = engine::Object::Instantiate(*tmpl);
        ASSERT_NE(copy, nullptr) << record->prefabname();
        const Prop* prop = copy->GetComponent<Prop>();
        ASSERT_NE(prop, nullptr) << record->prefabname();
        EXPECT_EQ(prop->PropType, type) << record->prefabname();
        EXPECT_EQ(prop->TargetType, protoPB::Prop) << record->prefabname();
        EXPECT_GE(prop->Count, 1) << record->prefabname();
        EXPECT_NE(copy->GetComponent<engine::BoxCollider>(), nullptr) << record->prefabname();
        EXPECT_GT(copy->transform().childCount(), 0) << record->prefabname();
        engine::Object::DestroyImmediate(*copy);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(ShippedTemplatesTest, EveryMaterialTemplateIsAMaterialOfItsType) {
    EnterMatch();
    engine::LogCapture log;
    // The loop counts through the enum's numbers, so a material numbered outside YellowPaper to
    // Wood is not covered until these bounds are moved.
    for (int m = protoPB::YellowPaper; m <= protoPB::Wood; ++m) {
        const auto type = static_cast<protoPB::EPropMaterial>(m);
        const auto tmpl = Global::Instance().PropMaterialData.GetPrefab(type);
        ASSERT_NE(tmpl, nullptr) << m;
        engine::GameObject* copy = engine::Object::Instantiate(*tmpl);
        ASSERT_NE(copy, nullptr) << m;
        const PropMaterial* material = copy->GetComponent<PropMaterial>();
        ASSERT_NE(material, nullptr) << m;
        EXPECT_EQ(material->Type, type);
        EXPECT_EQ(material->TargetType, protoPB::TargetMaterial);
        EXPECT_NE(copy->GetComponent<engine::BoxCollider>(), nullptr) << m;
        engine::Object::DestroyImmediate(*copy);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// Each effect plays a system of its own and, one-shot, ends by itself.
TEST_F(ShippedTemplatesTest, EveryNamedEffectPlaysAndTheOneShotsEnd) {
    EnterMatch();
    // A set, so an effect that several props share is played once. Flash and DeadSmoke are added
    // by hand and are checked even if no record names them.
    std::set<std::string> names{"Flash"};
    for (const auto& [type, record] : Global::Instance().PropCfg.AllProps()) {
        if (!record->effectanime().empty()) names.insert(record->effectanime());
        if (!record->dureffectanime().empty()) names.insert(record->dureffectanime());
    }
    names.insert("DeadSmoke");
    engine::LogCapture log;
    for (const std::string& name : names) {
        const auto tmpl = Global::Instance().GetPropEffectPrefab(name);
        ASSERT_NE(tmpl, nullptr) << name;
        engine::GameObject* copy = engine::Object::Instantiate(*tmpl);
        ASSERT_NE(copy, nullptr) << name;
        ASSERT_NE(copy->GetComponent<ParticleEffect>(), nullptr) << name;
        // A one-shot's object is gone after the steps below, so from then on the handle is asked
        // and not the raw pointer.
        engine::Handle<engine::GameObject> held(*copy);
        ParticleEffect::PlayOn(*copy);
        auto* system = copy->GetComponentInChildren<engine::ParticleSystem>(true);
        ASSERT_NE(system, nullptr) << name;
        // Read before stepping, because system dangles once a one-shot has ended; after the steps
        // it is used only in the looping branch.
        const bool loops = system->loop;
        harness_.StepSeconds(system->duration + 1.5f, kFrame);
        EXPECT_EQ(held.IsAlive(), loops) << name;
        if (loops) {
            EXPECT_GT(system->particleCount(), 0) << name;
            engine::Object::DestroyImmediate(*held.Get());
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace

namespace {

class ShippedScenesTest : public MatchTest {};

// Each match scene marks its prop points, holds the magic wall off until the
// mission starts and dresses its map along its splines.
TEST_F(ShippedScenesTest, EveryMatchSceneHasPointsTheWallAndDecorations) {
    for (const char* scene : {"GameScene", "CaveScene", "FoyerScene"}) {
        SCOPED_TRACE(scene);
        // Opened before the match is entered, so errors logged while the scene loads count too.
        engine::LogCapture log;
        GameScene& hub = EnterMatch(scene);
        int propPoints = 0;
        for (const PointTarget* p : engine::GameObject::FindObjectsOfType<PointTarget>()) {
            EXPECT_GT(p->GetID(), 0);
            propPoints += p->type == protoPB::PropPoint ? 1 : 0;
        }
        EXPECT_GE(propPoints, 6);
        auto* start = hub.GetComponent<GameStartComp>();
        ASSERT_NE(start, nullptr);
        engine::GameObject* wall = start->maigcWall.Get();
        ASSERT_NE(wall, nullptr);
        EXPECT_FALSE(wall->activeSelf());
        // Init is called directly in place of the mission's start: the wall has to be off before
        // it and on after it.
        start->Init();
        EXPECT_TRUE(wall->activeSelf());
        const auto decorators = engine::GameObject::FindObjectsOfType<SplineDecorator>();
        EXPECT_EQ(decorators.size(), 2u);
        for (const SplineDecorator* d : decorators) {
            // The children equal frequency times items: a frequency of 5 with 2 items calls for
            // 10. Fewer or more means a spline was dressed in part or twice.
            EXPECT_EQ(d->transform().childCount(), d->frequency * static_cast<int>(d->items.size()))
                << d->gameObject().name();
        }
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    }
}

}  // namespace
