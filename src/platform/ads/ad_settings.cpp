/*
 * Reads the ad settings from a JSON file and numbers the banners. Load parses the whole text,
 * requires an object at the top and passes each key through ReadKey, which checks the value and
 * stores it. The first refusal ends the load with a message naming the file and the key. Banner
 * ids come from one counter that Make and ResetBannerIds share.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ads/ad_service.h"
#include "platform/url/url_opener.h"

namespace {
using json = nlohmann::json;

int g_lastBannerId = 0;

// Reads one key of the settings object into its field; false with the message for a bad value.
bool ReadKey(const std::string& key, const json& v, AdSettings& s, std::string& why) {
    // This helper and the two after it share one contract: either fill `why` and leave the field
    // alone, or write the field and return true.
    auto seconds = [&](double& field) {
        if (!v.is_number()) {
            why = "must be a number of seconds";
            return false;
        }
        double d = v.get<double>();
        // Written as !(d >= 0) so that a NaN would be refused too. Both ends pass: 0 and 86400 are
        // valid.
        if (!(d >= 0) || d > 86400) {
            why = "must be between 0 and 86400 seconds";
            return false;
        }
        field = d;
        return true;
    };
    auto flag = [&](bool& field) {
        if (!v.is_boolean()) {
            why = "must be true or false";
            return false;
        }
        field = v.get<bool>();
        return true;
    };
    auto link = [&](std::string& field) {
        if (!v.is_string()) {
            why = "must be a link in quotes";
            return false;
        }
        std::string refused;
        if (!UrlOpener::IsAllowed(v.get<std::string>(), &refused)) {
            // The opener's own reason wins; the general text stands in when it gave none.
            why = refused.empty() ? "must be an http(s) link" : refused;
            return false;
        }
        field = v.get<std::string>();
        return true;
    };
    if (key == "initDelay") return seconds(s.initDelay);
    if (key == "loadDelay") return seconds(s.loadDelay);
    if (key == "closeDelay") return seconds(s.closeDelay);
    if (key == "videoSeconds") return seconds(s.videoSeconds);
    if (key == "failInit") return flag(s.failInit);
    if (key == "failLoad") return flag(s.failLoad);
    if (key == "failShow") return flag(s.failShow);
    if (key == "rateUsLink") return link(s.rateUsLink);
    if (key == "moreGamesLink") return link(s.moreGamesLink);
    if (key == "noFill") {
        if (!v.is_array()) {
            why = "must be an array of placement codes";
            return false;
        }
        // Codes gather in a local list, so a bad element halfway leaves noFill untouched. An empty
        // array is valid.
        std::vector<int> codes;
        for (const json& e : v) {
            // The type test must come first, since get on a string would throw. 3.0 is refused as
            // well: it parses as a float. The range is checked as long long, before the value is
            // narrowed to int.
            if (!e.is_number_integer() || e.get<long long>() < 0 || e.get<long long>() > 1000000) {
                why = "must hold whole placement codes (found " + e.dump() + ")";
                return false;
            }
            codes.push_back(e.get<int>());
        }
        s.noFill = std::move(codes);
        return true;
    }
    why =
        "is not a setting (known: initDelay, loadDelay, closeDelay, videoSeconds, noFill, failInit, failLoad, "
        "failShow, rateUsLink, moreGamesLink)";
    return false;
}
}  // namespace

BannerView BannerView::Make(Size size, Position position) {
    BannerView v;
    v.size = size;
    v.position = position;
    // Incremented before use, so the first banner gets 1.
    v.id = ++g_lastBannerId;
    return v;
}

namespace ads_detail {
// Numbering restarts at 1, so an id handed out before the reset can turn up again.
void ResetBannerIds() { g_lastBannerId = 0; }
}  // namespace ads_detail

bool AdSettings::Load(const std::string& path, AdSettings& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the ad settings file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        // The parser's own message says where; run it again for the text.
        try {
            json again = json::parse(text.str());
        } catch (const json::parse_error& e) {
            error = path + ": not valid JSON: " + e.what();
            return false;
        }
        error = path + ": not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        error = path + ": the ad settings must be a JSON object";
        return false;
    }
    // Everything is read into a copy: a bad file leaves `out` as it was.
    AdSettings s;
    // The library's default object keeps its keys sorted: with bad values in both noFill and
    // closeDelay, the message is about closeDelay, wherever it stands in the file.
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string why;
        if (!ReadKey(it.key(), it.value(), s, why)) {
            error = path + ": '" + it.key() + "' " + why;
            return false;
        }
    }
    // `s` began as a default AdSettings, so a key absent from the file ends at its default, not at
    // what `out` held before.
    out = std::move(s);
    return true;
}
