#pragma once
// A line or block of text on a canvas, drawn by the backend from a font atlas.
#include <string>

#include "engine/ui/graphic.h"

/// Text on a canvas.
class Text : public Graphic {
public:
    // clang-format off
    /// Where the text sits inside its rectangle.
    enum class Alignment {
        UpperLeft, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };
    // clang-format on

    std::string text;                            ///< what is shown ('\n' breaks lines)
    int fontSize = 14;                           ///< letter height, canvas pixels
    Alignment alignment = Alignment::UpperLeft;  ///< placement inside the rectangle
    bool bold = false;                           ///< heavier letters
};
