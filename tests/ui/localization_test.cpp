/*
 * Takes the static localization service from start-up to labels on screen: the system language is
 * read from the environment, initialisation is spread over frames, and labels then follow the
 * selected locale. The service outlives a single test, so the fixture resets it on both sides and
 * registers its one text again each time.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiFixture.h"
#include "core/ui/LocalizationSystem.h"
#include "core/ui/LocalizedText.h"
#include "core/ui/UiText.h"

namespace {

struct LocalizationTest : UiFixture {
  void SetUp() override {
    UiFixture::SetUp();
    LocalizationService::reset();
    setenv("LANG", "ru_RU.UTF-8", 1);
    // LC_ALL and LC_MESSAGES outrank LANG, so a value inherited from the shell would otherwise
    // decide the language.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // The texts stand in locale order, en, pt, ru, es; the empty Spanish one sets up the fallback
    // case.
    LocalizationService::addTexts("menu.play", {"PLAY", "JOGAR", "ИГРАТЬ", ""});
  }
  void TearDown() override {
    LocalizationService::reset();
    UiFixture::TearDown();
  }
};

TEST_F(LocalizationTest, InitialisesOverFramesThenPicksTheSystemLanguage) {
  const auto& all = LocalizationService::availableLocales();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].code, "en");
  EXPECT_EQ(all[1].code, "pt");
  EXPECT_EQ(all[2].code, "ru");
  EXPECT_EQ(all[3].code, "es");

  // Initialisation takes two frames once the system is added, and until it ends the selected
  // locale is null.
  runtime.addService(std::make_unique<LocalizationSystem>());
  EXPECT_TRUE(LocalizationService::initializing());
  EXPECT_EQ(LocalizationService::selectedLocale(), nullptr);
  frame();
  EXPECT_FALSE(LocalizationService::initialized());
  frame();
  ASSERT_TRUE(LocalizationService::initialized());
  ASSERT_NE(LocalizationService::selectedLocale(), nullptr);
  EXPECT_EQ(*LocalizationService::selectedLocale(), all[2]);
}

TEST_F(LocalizationTest, LanguageTagsNameTheirLocale) {
  struct Case {
    const char* tag;
    int want;
  };
  const Case cases[] = {{"pt_BR.UTF-8", 1}, {"ru_RU", 2}, {"es", 3}, {"en_GB.UTF-8", 0}, {"de_DE.UTF-8", 0}, {"", 0}};
  // Only the language part counts, not region or encoding; an unknown or empty tag gives 0,
  // English.
  for (const Case& c : cases) EXPECT_EQ(LocalizationService::localeFromLanguageTag(c.tag), c.want) << c.tag;
  setenv("LC_ALL", "es_ES.UTF-8", 1);
  EXPECT_EQ(LocalizationService::systemLocale(), 3);
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(LocalizationService::systemLocale(), 2);  // C names no language: LANG decides
}

TEST_F(LocalizationTest, LabelsFollowTheSelectedLocaleWithEnglishAsFallback) {
  SceneObject& o = scene->create("Play", canvas);
  o.add<UiRect>();
  auto& label = o.add<UiText>();
  o.add<LocalizedText>().key = "menu.play";
  LocalizationService::selectLocale(1);  // chosen before initialisation finished: kept
  runtime.addService(std::make_unique<LocalizationSystem>());
  frame();
  EXPECT_EQ(label.text, "");  // not ready yet
  frame();
  frame();
  EXPECT_EQ(label.text, "JOGAR");
  LocalizationService::selectLocale(2);
  frame();
  EXPECT_EQ(label.text, "ИГРАТЬ");
  LocalizationService::selectLocale(3);  // no Spanish text: English
  frame();
  EXPECT_EQ(label.text, "PLAY");
  // A key with no texts at all shows as the key itself.
  o.get<LocalizedText>()->key = "menu.nothing";
  frame();
  EXPECT_EQ(label.text, "menu.nothing");
}

}  // namespace
