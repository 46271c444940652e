#pragma once
// The game's one analytics call: an event by name, blanks turned into underscores.
#include <string>

/// Design events for the analytics service.
class CustomAnalytics {
public:
    /// Logs the event (every blank of the name becomes "_") and writes "Analytics: " + the name to
    /// the debug log; an error of the service is written to the debug log instead of raised.
    static void logDesignEvent(std::string eventName);
};
