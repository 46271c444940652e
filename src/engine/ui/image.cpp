/*
 * Describes Image to the reflection system, so that scene data can name its fields and enum
 * values.
 */
#include "engine/ui/image.h"

#include "engine/reflect/reflect.h"

RR_REFLECT(Image) {
    // These numbers must stay equal to the enum order in the header.
    rr::Enum<Image::ImageType>("Image.ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
    rr::Enum<Image::FillMethod>("Image.FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    // fillAmount is a property rather than a field so that writing it goes through the clamp in
    // SetFillAmount.
    rr::Type<Image>("Image")
        .base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::imageType)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .method("SetFillAmount", &Image::SetFillAmount);
}
