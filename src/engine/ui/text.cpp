/*
 * Describes Text to the reflection system, so that scene data can set its fields and name an
 * alignment.
 */
#include "engine/ui/text.h"

#include "engine/reflect/reflect.h"

// Alignment numbers run row by row, in the header's order: LowerCenter is 7, row 7 / 3 = 2 and
// column 7 % 3 = 1.
RR_REFLECT(Text) {
    // clang-format off
    rr::Enum<Text::Alignment>("Text.Alignment", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                                                 {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                                 {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    // clang-format on
    rr::Type<Text>("Text")
        .base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold);
}
