#pragma once
#include <string>

// The renderer's shader sources (without the version line).
namespace Shaders {
extern const char* litVertex;
extern const char* litFragment;
extern const char* shadowVertex;
extern const char* shadowFragment;
extern const char* skyVertex;
extern const char* skyFragment;
extern const char* spriteVertex;
extern const char* spriteFragment;
extern const char* postVertex;
// Post fragment programs share a header (the input picture, its texel size, vUv).
std::string post(const char* body);
extern const char* copyBody;
extern const char* blurBody;
extern const char* greyscaleBody;
extern const char* curvesBody;
extern const char* brightBody;
extern const char* addBody;
extern const char* shaftsBody;
extern const char* contrastBody;
extern const char* uiVertex;
extern const char* uiFragment;
}  // namespace Shaders
