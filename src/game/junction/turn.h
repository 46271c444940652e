#pragma once
// The player's turn choice at the next junction.

/// Which branch the player has chosen (32-bit; scene data names the values "right", "left", "none").
enum class Turn : int {
    right = 0,  ///< the right branch (also what an unset value means)
    left = 1,   ///< the left branch
    none = 2,   ///< no choice pending
};
