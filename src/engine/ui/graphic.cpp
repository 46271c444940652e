/*
 * Registers the fields shared by drawn elements and decides whether pointers can hit one.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/canvas.h"

RR_REFLECT(Graphic) {
    rr::Type<Graphic>("Graphic")
        .base<Behaviour>()
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget);
}

bool Graphic::Raycastable() const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    // Only the outermost canvas is asked; a graphic outside any canvas cannot be hit.
    const Canvas* c = Canvas::RootOf(gameObject());
    return c && c->isActiveAndEnabled();
}
