#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "world/actors/IBeEffect.h"
#include "world/actors/Target.h"

namespace engine {
class Animator;
}

// A box of the map that opens and closes on the server's word.
class TriggerOp : public Target, public IBeEffect {
  public:
    std::vector<protoPB::EPropType> HasPropList;
    float Probability = 0.0f;

    int State() const { return curState; }
    int PropCount() const { return propCount; }

    void Awake() override;
    // A role operated the box. What it gives is the server's to say: the
    // echo's props reach the bag whatever the box's state.
    virtual void OpTrigger(int state);
    virtual void BeTrigger(int state);
    virtual void Open();
    virtual void Close();
    void DoTriggerEffect(const protoPB::EffectRes& res) final { BeTrigger(res.state()); }

    static void RegisterType();

  protected:
    template <class T>
    static void BindTriggerOpFields(engine::FieldBinder<T>& b) {
        BindTargetFields(b);
        b.Field("HasPropList", &T::HasPropList)
            .Field("Probability", &T::Probability)
            .Field("propCount", &T::propCount)
            .Field("curState", &T::curState);
    }
    // The shared step: the same state again does nothing, else open or close.
    void Apply(int state, bool openOnNonZero);

    int propCount = 0;
    int curState = protoPB::TopClose;
    engine::Handle<engine::Animator> anime;
};
