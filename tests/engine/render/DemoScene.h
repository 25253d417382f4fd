/*
 * Prepares a spark system once in the constructor and then submits a fixed list of draws each time
 * Draw is called. Draw only reads the sparks and never advances them, so repeated calls submit the
 * same picture. The sky is placed in world units under the camera set at the start, while the
 * popup is laid out on a canvas of 1080 by 1920.
 */
#pragma once
// The screenshot test's scene: a world with ghosts under a canvas that shows a popup panel
// with a heading, rich body text, a button and its label, a drawn trail and a burst of
// sparks. Everything is fixed (seeded particles, fixed times) so the frame is the same on
// every run.

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace Engine::Testing {

class DemoScene {
  public:
    DemoScene() {
        ParticleSettings s;
        s.duration = 1.0f;
        // With no steady rate, the single burst of 40 at time zero is the only source, so all the
        // sparks have the same age.
        s.rateOverTime = 0.0f;
        s.bursts = {{0.0f, 40}};
        s.startLifetimeMin = 0.8f;
        s.startLifetimeMax = 1.4f;
        s.startSpeedMin = 150.0f;
        s.startSpeedMax = 420.0f;
        s.startSizeMin = 18.0f;
        s.startSizeMax = 42.0f;
        s.endSizeFactor = 0.3f;
        s.startColorA = Color::FromRgb(0xFFD54F);
        s.startColorB = Color::FromRgb(0xFF7043);
        s.endColor = Color(1, 1, 1, 0.2f);
        s.gravity = {0.0f, -300.0f};
        s.drag = 0.8f;
        // The fixed seed makes the picks between the minimum and maximum values repeat on every
        // run.
        _sparks = ParticleSystem(s, 1234);
        _sparks.SetPosition({780.0f, 700.0f});
        _sparks.Play();
        // 24 steps of 1/60 s bring the burst to 0.4 s, half the shortest lifetime of 0.8 s, so
        // every spark is still out.
        for (int i = 0; i < 24; ++i)
            _sparks.Simulate(1.0f / 60.0f);
    }

    void Draw(Renderer& r) const {
        // Taken as half the visible height, 10 shows y from -10 to 10, just what the sky spans.
        // Its width of 12 covers the 11.25 units that a 1080 by 1920 frame then shows.
        r.camera().orthographicSize = 10.0f;
        RectDraw sky;
        sky.space = DrawSpace::World;
        sky.rect = {-6.0f, -10.0f, 12.0f, 20.0f};
        sky.corners = {Color::FromRgb(0x1A1446), Color::FromRgb(0x1A1446), Color::FromRgb(0x3E2C7A),
                       Color::FromRgb(0x3E2C7A)};
        sky.sort = {-1, 0};
        r.Draw(sky);
        // The ghosts step down to the right: x runs -4.2, -1.4, 1.4, 4.2 and y runs 6.5, 5.2, 3.9,
        // 2.6. Rotation goes from -10 to 11 and opacity from 0.55 to 1, so one frame covers
        // several angles and blends.
        for (int i = 0; i < 4; ++i) {
            SpriteDraw ghost;
            ghost.sprite = "ghost.svg";
            ghost.position = {-4.2f + 2.8f * i, 6.5f - 1.3f * i};
            ghost.size = {1.6f, 1.92f};
            ghost.rotation = -10.0f + 7.0f * i;
            ghost.tint = Color(1, 1, 1, 0.55f + 0.15f * i);
            r.Draw(ghost);
        }

        RectDraw dim;
        // Covers the whole canvas in 45% black. It is submitted after the world and before the
        // panel, so that it darkens the ghosts but not the popup.
        dim.rect = {0, 0, 1080, 1920};
        dim.SetColor(Color(0, 0, 0, 0.45f));
        r.Draw(dim);

        RectDraw panel;
        panel.rect = {120, 560, 840, 900};
        panel.corners = {Color::FromRgb(0x5C4AB8), Color::FromRgb(0x5C4AB8),
                         Color::FromRgb(0x2E2466), Color::FromRgb(0x2E2466)};
        panel.cornerRadius = 48;
        r.Draw(panel);
        // Copying the panel keeps its rectangle and corner radius, so the border follows its
        // shape. SetColor replaces the copied gradient, and the outline width leaves the middle
        // open for the panel to show.
        RectDraw border = panel;
        border.SetColor(Color::FromRgb(0xFFD54F));
        border.outlineWidth = 10;
        r.Draw(border);

        TextDraw heading;
        heading.text = "Victory!";
        heading.font = "DejaVu";
        heading.bold = true;
        heading.rect = {120, 1280, 840, 160};
        heading.fontSize = 110;
        heading.gradient = true;
        heading.corners = {Color::FromRgb(0xFFF176), Color::FromRgb(0xFFF176),
                           Color::FromRgb(0xFF7043), Color::FromRgb(0xFF7043)};
        r.Draw(heading);

        TextDraw body;
        // The markup covers bold runs, a line break and a second line at size 40 in place of the
        // body's 54.
        body.text = "You won <b>+30</b> trophies\n<size=40>and a <b>Wooden</b> chest</size>";
        body.font = "DejaVu";
        body.rect = {160, 1000, 760, 260};
        body.fontSize = 54;
        body.color = Color::FromRgb(0xEDE7F6);
        r.Draw(body);

        RectDraw button;
        button.rect = {340, 620, 400, 140};
        button.corners = {Color::FromRgb(0x66BB6A), Color::FromRgb(0x66BB6A),
                          Color::FromRgb(0x2E7D32), Color::FromRgb(0x2E7D32)};
        button.cornerRadius = 40;
        r.Draw(button);
        TextDraw label;
        label.text = "<b>Proceed</b>";
        label.font = "DejaVu";
        // Taking the button's rectangle keeps the label on the button if that is moved.
        label.rect = button.rect;
        label.fontSize = 60;
        r.Draw(label);

        LineDraw trail;
        trail.space = DrawSpace::Canvas;
        // The inclusive end gives 41 points, with t reaching exactly 1. x runs from 200 to 880
        // while y makes one full sine wave around 330, for example 470 at t = 0.25.
        for (int i = 0; i <= 40; ++i) {
            float t = static_cast<float>(i) / 40.0f;
            trail.points.push_back({200.0f + 680.0f * t, 330.0f + 140.0f * std::sin(t * 6.2831f)});
        }
        trail.width = 26.0f;
        trail.startColor = Color(0.3f, 0.9f, 1.0f, 0.1f);
        trail.endColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        r.Draw(trail);

        ParticleDraw sparks;
        // Only the address is handed over, so the scene must stay alive until the renderer has
        // finished with this draw.
        sparks.system = &_sparks;
        sparks.space = DrawSpace::Canvas;
        sparks.sort = {0, 10};
        r.Draw(sparks);
    }

  private:
    ParticleSystem _sparks;
};

}  // namespace Engine::Testing
