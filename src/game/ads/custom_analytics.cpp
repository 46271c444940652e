/*
 * Sends a named event to the analytics service and then logs it, keeping standard exceptions from
 * the caller.
 */
#include "game/ads/custom_analytics.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "platform/analytics/analytics.h"

void CustomAnalytics::logDesignEvent(std::string eventName) {
    try {
        // Works on the by-value copy, so the caller's string keeps its blanks: "level 1 won" is
        // sent as "level_1_won".
        std::replace(eventName.begin(), eventName.end(), ' ', '_');
        Analytics::LogEvent(eventName);
        Debug::Log("Analytics: " + eventName);
    } catch (const std::exception& e) {
        Debug::Log(std::string("Analytics: Error in Analytics: ") + e.what());
    }
}
