/*
 * Flattens the live canvases into one list of graphics in drawing order. Build lays out first,
 * then a Collector walks each root canvas depth-first and fills one bucket per canvas, nested ones
 * included; the sorted buckets are joined at the end.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace engine {
namespace {

struct Bucket {
    Canvas* canvas = nullptr;
    std::vector<UiDrawItem> items;
};

struct Collector {
    std::vector<Bucket> buckets;

    // The bucket is passed as an index because push_back may move the buckets. The clip is passed
    // by value, so a mask affects this object's descendants and not its siblings.
    void Visit(GameObject& go, std::size_t bucket, bool clipped, Rect clip) {
        const RectTransform* rt = go.GetComponent<RectTransform>();
        if (rt != nullptr) {
            for (Graphic* g : go.GetComponents<Graphic>()) {
                if (!g->isActiveAndEnabled()) continue;
                buckets[bucket].items.push_back({g, buckets[bucket].canvas, rt->worldRect(), clipped, clip});
            }
            // Comes after the object's own graphics are queued, so a mask does not clip those.
            if (const RectMask* m = go.GetComponent<RectMask>(); m != nullptr && m->isActiveAndEnabled()) {
                const Rect own = rt->worldRect();
                // A clip spanning x 0 to 100 and a mask spanning 50 to 150 leave 50 to 100.
                clip = clipped ? Rect::Intersect(clip, own) : own;
                clipped = true;
            }
        }
        for (Transform* child : go.transform().children()) {
            GameObject& c = child->gameObject();
            if (!c.activeInHierarchy()) continue;
            if (Canvas* nested = c.GetComponent<Canvas>()) {
                // A disabled nested canvas takes its whole subtree out of the list.
                if (!nested->enabled()) continue;
                buckets.push_back({nested, {}});
                Visit(c, buckets.size() - 1, clipped, clip);
            } else {
                Visit(c, bucket, clipped, clip);
            }
        }
    }
};

}  // namespace

std::vector<UiDrawItem> UiDrawList::Build() {
    UiModule::LayoutAll();
    // Needs a name: an unnamed temporary would end before the walk begins.
    const RectTransform::GridFreeze freeze;
    Collector col;
    for (Canvas* c : Canvas::ActiveCanvases()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        col.buckets.push_back({c, {}});
        col.Visit(c->gameObject(), col.buckets.size() - 1, false, Rect{});
    }
    // Stability keeps equal orders as found, with a nested canvas after the one around it.
    std::stable_sort(col.buckets.begin(), col.buckets.end(), [](const Bucket& a, const Bucket& b) {
        return a.canvas->sortingOrder() < b.canvas->sortingOrder();
    });
    std::vector<UiDrawItem> out;
    for (Bucket& b : col.buckets) out.insert(out.end(), b.items.begin(), b.items.end());
    return out;
}

}  // namespace engine
