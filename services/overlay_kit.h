// Building blocks of the screens a client puts over the game (the leaderboard screen, the house
// video): a canvas above every other, a shade that takes every touch and the back key, and
// plain widgets. The screens are made at run time in whatever scene is loaded and go with it.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene.h"
#include "engine/ui.h"

namespace lb::overlay {

inline constexpr int kCanvasOrder = 1000;  // above every scene's own canvases

// A root object with a canvas on the scene's main camera and a full-screen shade of `shade`
// that swallows touches; `on_back` answers the back key while the overlay is shown.
SceneObject& make_root(Scene& s, const std::string& name, Color shade, std::function<void()> on_back);

SceneObject& node(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size);
SceneObject& image(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size,
                   const std::string& picture, Color color = {}, bool takes_touches = false);
UIText& text(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size, std::string_view content,
             float px, Color color, TextAlign align = TextAlign::Center);
SceneObject& button(Scene& s, const std::string& name, SceneObject& parent, Vec2 pos, Vec2 size,
                    const std::string& picture, Color color, std::function<void()> on_click);

// The largest size up to `px` at which `content` fits `width` reference pixels on one line
// (an estimate from the glyph classes: digits and Latin about 0.6 em, Hangul about 1 em).
float fit_px(std::string_view content, float width, float px);
// The estimated width of the widest line of `content` at `px`.
float text_width(std::string_view content, float px);
// Sets a text and shrinks it to fit its widget's width.
void set_fitted(UIText& t, std::string_view content, float px);

}  // namespace lb::overlay
