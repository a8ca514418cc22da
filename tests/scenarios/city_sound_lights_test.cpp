#include <gtest/gtest.h>

#include <string>

#include "support/BoulevardRun.h"

namespace {

using nlohmann::json;

struct CitySoundAndLights : ::testing::Test {
  BoulevardRun run{std::string("city_sound_lights_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};

  json play(const std::string& script, double every) {
    EXPECT_TRUE(run.play("--scene 2 --report-every " + std::to_string(every), script)) << run.output();
    json r = run.report();
    EXPECT_TRUE(r["script"]["error"].is_null()) << r["script"] << run.output();
    return r;
  }
};

double num(const json& s, const char* group, const char* field) { return s[group][field].get<double>(); }
std::string clipOf(const json& s) { return s["radio"]["clip"].is_string() ? s["radio"]["clip"].get<std::string>() : ""; }

// Volume per second between two samples.
double rate(const json& a, const json& b) {
  return (num(b, "radio", "volume") - num(a, "radio", "volume")) / (b["time"].get<double>() - a["time"].get<double>());
}

// By day: the city on foot, into a parked car, half a minute at the wheel, out again. The
// radio fades the city out at 0.3 a second, comes in where it would have been had it played
// all along, fades in to half the full music slider, and gives way to the city again.
TEST_F(CitySoundAndLights, ADriveByDayTurnsTheCityIntoTheRadioAndBack) {
  json r = play(R"({"actions":[
    {"do":"wait","until":"radio.volume >= 0.3","timeout":4},
    {"do":"debug","command":"placePlayerAtDoor","args":{}},
    {"after":0.2,"do":"press","key":"f"},
    {"do":"wait","until":"player.driving == true","timeout":3},
    {"after":3,"do":"axis","name":"Vertical","value":0.6},
    {"after":5,"do":"axis","name":"Vertical","value":0},
    {"after":0,"do":"hold","key":"space"},
    {"after":22,"do":"release","key":"space"},
    {"after":0.1,"do":"press","key":"f"},
    {"do":"wait","until":"player.driving == false","timeout":4},
    {"after":4,"do":"quit"}
  ]})",
                0.125);
  const json& samples = r["samples"];
  ASSERT_GT(samples.size(), 100u);
  std::size_t in = 0;
  while (in < samples.size() && samples[in]["player"]["driving"] != true) ++in;
  ASSERT_LT(in, samples.size()) << "never got into the car";
  EXPECT_EQ(clipOf(samples[in - 1]), "city_ambience");
  EXPECT_GE(num(samples[in - 1], "radio", "volume"), 0.3);

  std::size_t on = in;
  while (on < samples.size() && clipOf(samples[on]) != "radio_station") ++on;
  ASSERT_LT(on, samples.size()) << "the radio never came on";
  for (std::size_t i = in; i < on; ++i) EXPECT_EQ(clipOf(samples[i]), "city_ambience");
  const double fadeOut = samples[on]["time"].get<double>() - samples[in]["time"].get<double>();
  EXPECT_NEAR(fadeOut, 1.0, 0.3) << "0.3 of city at 0.3 a second";
  EXPECT_NEAR(rate(samples[in + 1], samples[in + 5]), -0.3, 0.02);

  // The radio's clock runs from the city's first frame: the track comes in at its position.
  const double radioAt = num(samples[on], "radio", "position");
  const double clock = num(samples[on], "radio", "timeRadio");
  EXPECT_NEAR(radioAt, clock, 0.05);
  const double started = samples[0]["time"].get<double>() - num(samples[0], "radio", "timeRadio");
  EXPECT_NEAR(clock, samples[on]["time"].get<double>() - started, 0.05) << "the radio kept time while unheard";
  EXPECT_GT(radioAt, 1.5);

  EXPECT_NEAR(rate(samples[on + 1], samples[on + 9]), 0.3, 0.02);
  std::size_t out = on;
  while (out < samples.size() && samples[out]["player"]["driving"] == true) {
    EXPECT_EQ(clipOf(samples[out]), "radio_station");
    ++out;
  }
  ASSERT_LT(out, samples.size());
  EXPECT_GT(samples[out]["time"].get<double>() - samples[in]["time"].get<double>(), 28.0);
  EXPECT_NEAR(num(samples[out - 1], "radio", "volume"), 0.5, 0.01) << "the full slider gives half volume";
  EXPECT_NEAR(num(samples[out - 1], "radio", "position"), num(samples[out - 1], "radio", "timeRadio"), 0.05);

  std::size_t back = out;
  while (back < samples.size() && clipOf(samples[back]) != "city_ambience") ++back;
  ASSERT_LT(back, samples.size()) << "the city never came back";
  EXPECT_NEAR(samples[back]["time"].get<double>() - samples[out]["time"].get<double>(), 0.5 / 0.3, 0.3);
  EXPECT_EQ(r["radio"]["clip"], "city_ambience");
  EXPECT_NEAR(r["radio"]["volume"].get<double>(), 0.3, 0.01);
  EXPECT_EQ(r["player"]["driving"], false);
}

// Night: the house lights' night look and the street lamps are on.
TEST_F(CitySoundAndLights, AtNightTheCityLightsAreOn) {
  json r = play(R"({"actions":[
    {"do":"wait","until":"clock.hour != null"},
    {"at":1,"do":"wait","until":"world.lightsOn == false"},
    {"at":2,"do":"setHour","hour":22},
    {"do":"wait","until":"world.lightsOn","timeout":1},
    {"after":21,"do":"quit"}
  ]})",
                1);
  EXPECT_EQ(r["clock"]["day"], false);
  EXPECT_EQ(r["world"]["lightsOn"], true);
  EXPECT_EQ(sampleAt(r, 1.0)["world"]["lightsOn"], false) << "by day the lights are off";
}

// Rain visibly falling takes over from the city ambience.
TEST_F(CitySoundAndLights, RainOnFootIsHeardInPlaceOfTheCity) {
  json r = play(R"({"actions":[
    {"do":"wait","until":"radio.clip == \"city_ambience\"","timeout":3},
    {"do":"startRain"},
    {"do":"wait","until":"radio.clip == \"rain\"","timeout":15},
    {"after":2,"do":"quit"}
  ]})",
                1);
  EXPECT_EQ(r["radio"]["clip"], "rain");
  EXPECT_GT(r["radio"]["volume"].get<double>(), 0.3);
}

}  // namespace
