#pragma once
// The junction record of a track control point. A control point that can act as a junction
// carries one; its flag says whether followers reaching the point leave along its connection.
// Level data places the record (flag normally false); junction triggers set the flag during play.
#include "engine/core/component.h"

/// Junction record on a control point object (a child of a SplineComputer).
class JunctionControl : public Component {
public:
    bool junction = false;  ///< armed: followers reaching this point leave along its connection
};
