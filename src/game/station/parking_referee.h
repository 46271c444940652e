#pragma once
// A parking zone fills a gauge that belongs to the level's referee and reports the win to it when
// the gauge is full. The referee sits above the station, so the zone knows it only as this
// interface; the level fills in `current` when the game starts.
class GameObject;

/// The level's referee as a parking zone sees it.
class ParkingReferee {
public:
    /// The level's lookup of the referee in charge (nullptr when there is none).
    static inline ParkingReferee* (*current)() = nullptr;

    /// The referee in charge of the running level, or nullptr when there is none.
    static ParkingReferee* Current() { return current ? current() : nullptr; }

    /// The parking gauge the zone fills, or nullptr when the referee has none.
    virtual GameObject* ParkingGauge() = 0;
    /// The gauge is full: the train has parked and the level is won.
    virtual void TrackSensor_OnTrainParking() = 0;

protected:
    ~ParkingReferee() = default;
};
