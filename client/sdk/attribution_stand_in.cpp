/*
 * Answers each attribution request by posting the reply to a delayed queue, so the listener hears
 * it in a later Update and never inside the request itself.
 */
#include "client/sdk/attribution_stand_in.h"

#include <nlohmann/json.hpp>

#include "client/framework/json.h"
#include "engine/app/app.h"

AttributionStandIn& AttributionStandIn::Get(engine::App& app) { return app.Get<AttributionStandIn>(); }

void AttributionStandIn::init(std::string_view, std::string_view, std::string_view,
                              SdkInitializedListener initialized) {
  mLater.Post(kAnswerSeconds, [initialized = std::move(initialized)] {
    if (initialized) initialized();
  });
}

void AttributionStandIn::reportLogin() { Answer("reportLogin", true, R"({"code":0})"); }

void AttributionStandIn::getConfiguration(std::string_view key) {
  Json answer = Json::object();
  answer["data"] = Json::object();
  // Any other key still succeeds, but with an empty "data" object, so a caller has to look for its
  // key.
  if (key == "nimbo_compete") answer["data"]["nimbo_compete"] = mCompete;
  Answer("getConfiguration", true, answer.dump());
}

void AttributionStandIn::reportImpression(std::string_view type, std::string_view data) {
  mImpressions.emplace_back(type, data);
  Answer("reportImpression", true, R"({"code":0})");
}

void AttributionStandIn::Answer(std::string method, bool success, std::string data) {
  // The listener is read when the answer falls due, not when the request is made: one set
  // meanwhile still gets it, and with none the answer is dropped.
  mLater.Post(kAnswerSeconds, [this, method = std::move(method), success, data = std::move(data)] {
    if (mListener) mListener(method, success, data);
  });
}
