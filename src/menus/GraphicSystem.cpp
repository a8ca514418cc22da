/*
 * Runs the in-game settings panel. onStart fills the widgets from the store, and from then on each
 * frame takes a pending open or close request, pushes the widgets' states into the effects and the
 * quality level, and shows or hides the panel. Edits to those therefore show at once, but reach
 * the store only through save.
 */
#include "menus/GraphicSystem.h"

#include <utility>

#include "contracts/CameraChoice.h"
#include "core/ReportProbes.h"
#include "core/SettingsStore.h"
#include "core/input/Input.h"
#include "core/os/SystemShell.h"
#include "core/render/BloomFilter.h"
#include "core/render/Blur.h"
#include "core/render/ColorCurves.h"
#include "core/render/ContrastEnhance.h"
#include "core/render/QualitySettings.h"
#include "core/render/SunShafts.h"
#include "core/scene/SceneObject.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiToggle.h"
#include "menus/GameVersion.h"
#include "menus/Loading.h"
#include "menus/SettingsKeys.h"

SettingsWidgets GraphicSystem::widgets() const {
  return {&*Graphic, &*Sensibility, &*Music, &*Color, &*Bloom, &*Shine, &*Contrast, &*DropCam};
}

// Missing keys read as the first-run defaults, as on the main menu.
void GraphicSystem::onStart() {
  widgets().loadFrom(SettingsStore::global());
  // Both flags are static and outlive the scene, so without this reset a new city could start with
  // the panel open or obey a request made before it began.
  Atv = false;
  pauseAsked_ = false;
  // The city's own field: once the city has gone, the panel reads closed.
  const Ref<GraphicSystem> self(this);
  ReportProbes::add(*this, "menu.panel", [self] { return nlohmann::json(self && Atv); });
}

void GraphicSystem::onDestroy() { ReportProbes::remove(*this, "menu.panel"); }

void GraphicSystem::onFrame() {
  // The exchange reads and clears the request together, so several togglePause calls before one
  // frame flip the panel once.
  if (Input::getKeyDown("escape") || std::exchange(pauseAsked_, false)) OnConfing();
  applyEffects();
  // The slider's float is cut to a whole level, so 2.9 selects level 2, just as saveTo stores it.
  QualitySettings::setQualityLevel(static_cast<int>(Graphic->value), true);
  showPanel();
}

void GraphicSystem::applyEffects() {
  sunshine->setEnabled(Shine->on);
  ColorDinamic->setEnabled(Color->on);
  BloomEffect->setEnabled(Bloom->on);
  ContrastEffects->setEnabled(Contrast->on);
}

void GraphicSystem::showPanel() {
  blur->setEnabled(Atv);
  blur->blurSize = Atv ? 1.0f : 2.0f;
  // Compared first so that setActive runs only when the state differs, not on every frame.
  if (Painel->activeSelf() != Atv) Painel->setActive(Atv);
}

void GraphicSystem::OnConfing() { Atv = !Atv; }

void GraphicSystem::save() {
  widgets().saveTo(SettingsStore::global());
  // The camera choice is not among the settings applied each frame; moving the dropdown changes it
  // only on saving.
  CameraChoice::chosen = DropCam->value;
}

void GraphicSystem::Exit() { loading_->LoadScene(1); }

void GraphicSystem::GoUpdate() { SystemShell::openUrl(GameVersion::storePage); }

bool GraphicSystem::callOperation(std::string_view name) {
  if (name == "OnConfing")
    OnConfing();
  else if (name == "save")
    save();
  else if (name == "Exit")
    Exit();
  else if (name == "GoUpdate")
    GoUpdate();
  else
    return false;
  return true;
}
