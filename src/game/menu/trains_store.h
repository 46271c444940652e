#pragma once
// One row of the showroom table: a train's first-run lock, the lock key it seeds and reads back,
// its price and the three stat bars.

/// A showroom train's price, stats and lock.
struct TrainsStore {
    bool isLocked = true;    ///< locked until bought; seeds the lock key on the first run
    int selectionIndex = 0;  ///< the lock key this row seeds and reads ("train" + index); equal to the row
    int price = 0;           ///< price in coins
    float speed = 0;         ///< speed bar fill, 0–1
    float Acceleration = 0;  ///< acceleration bar fill, 0–1
    float Grip = 0;          ///< grip bar fill, 0–1
};
