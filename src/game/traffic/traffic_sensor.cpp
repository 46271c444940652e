/*
 * Runs the OnTrigger actions when a "junction" collider enters, with istouched blocking later
 * entries.
 */
#include "game/traffic/traffic_sensor.h"

#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"

RR_REFLECT(TrafficSensor) {
    rr::Type<TrafficSensor>("TrafficSensor")
        .base<Behaviour>()
        .field("OnTrigger", &TrafficSensor::OnTrigger)
        .field("istouched", &TrafficSensor::istouched);
}

void TrafficSensor::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag("junction")) return;
    if (istouched) return;
    rr::InvokeAll(OnTrigger);
    // Set after the actions, which therefore still see false.
    istouched = true;
}
