#pragma once
#include <string>

// The browser page the game runs in: its clock, its canvas, its notices and its frame
// callback. Only the browser build has it; the app asks through here and includes no
// browser header.
namespace Page {

// Milliseconds of the page's clock (performance.now).
double now();

// The canvas's size on the page in CSS pixels, and the screen's device pixel ratio.
void canvasCssSize(double& width, double& height);
double devicePixelRatio();

// The canvas's drawing buffer, in device pixels; set only when it changes.
void fitDrawingBuffer(int width, int height);

// A line over the game and in the console, for the player to read.
void show(const std::string& message);

// Copies the settings file from the page's file system to the browser's storage.
void keepSettings();

// Tells the page the game runs: its window.boulevard hooks answer from now on.
void announceStarted();

// Hands the page's frames to `frame` and never returns. In the browser's frame callback
// when `paced`; otherwise one frame after another as fast as the page lets them run
// (nothing drawn, to measure the game's own work).
[[noreturn]] void runFrames(void (*frame)(), bool paced);

// Ends the game in the page with `code`.
[[noreturn]] void quit(int code);

}  // namespace Page
