// Scene data for the ad service's banner views (the record itself is the service's BannerView):
// each placement component's views take their size and screen edge from the scene. The id is the
// service's, given when the component makes its view, so scene data cannot set it; dumps show it.
#include "engine/reflect/reflect.h"
#include "platform/ads/ad_service.h"

RR_REFLECT(BannerView) {
    rr::Enum<BannerView::Size>("BannerView.Size", {{"Small", 0}, {"Large", 1}});
    rr::Enum<BannerView::Position>("BannerView.Position", {{"Top", 0}, {"Bottom", 1}});
    rr::Type<BannerView>("BannerView").field("size", &BannerView::size).field("position", &BannerView::position);
    // Written to dumps, never read: a run-time field that the chain has no entry for.
    rr::FieldInfo id;
    id.name = "id";
    id.read = [](void*, const rr::json&, rr::LoadContext& ctx) {
        ctx.Error("BannerView.id is given by the ad service when the view is made; scene data cannot set it");
    };
    id.write = [](const void* obj) { return rr::WriteValue(static_cast<const BannerView*>(obj)->id); };
    rr::TypeEntry(typeid(BannerView), "BannerView").fields.push_back(std::move(id));
}
