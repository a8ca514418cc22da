#pragma once

class Loading;
class Scene;

// The loading overlay of the menu and city scenes: a full-screen backdrop, a picture,
// and a progress bar in its frame, drawn above everything and never taking touches. It
// starts opaque, so a scene that has just loaded fades in from it.
Loading& buildLoadingOverlay(Scene& scene);
