// One busy frame at 1080x1920 with the software renderer: 200 sprites, 30 text labels and 4
// trails. Goal: a median of at most 8 ms. Run with
//   engine_render_bench --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/render/SdlRenderer.h"

namespace {

using namespace Engine;

// Faded: the sprites carry alpha tints (0.6, 0.8, 1), which the software renderer blends on a
// slower modulating path.
enum Parts { Sprites = 1, Texts = 2, Trails = 4, All = 7, Faded = 8 };

void DrawBusyFrame(Renderer& r, int frame, int parts = All) {
    r.BeginFrame(Color::FromRgb(0x1A1446));
    for (int i = 0; i < ((parts & Sprites) ? 200 : 0); ++i) {
        SpriteDraw s;
        s.sprite = "ghost.svg";
        float phase = static_cast<float>(i) * 0.37f + static_cast<float>(frame) * 0.05f;
        s.position = {-4.5f + static_cast<float>(i % 10),
                      -8.0f + static_cast<float>(i / 10) * 0.8f + 0.2f * std::sin(phase)};
        s.size = {0.9f, 1.08f};
        s.tint = (parts & Faded) ? Color(1, 1, 1, 0.6f + 0.2f * static_cast<float>(i % 3))
                                 : Color::white();
        s.sort.orderInLayer = i % 7;
        r.Draw(s);
    }
    for (int i = 0; i < ((parts & Texts) ? 30 : 0); ++i) {
        TextDraw t;
        t.text = i % 3 == 0 ? "<b>Combo x" + std::to_string(i % 6 + 2) + "</b>"
                            : "Label number " + std::to_string(i);
        t.rect = {40.0f + static_cast<float>(i % 3) * 340.0f,
                  100.0f + static_cast<float>(i / 3) * 170.0f, 320, 80};
        t.fontSize = 40;
        t.color = Color::FromRgb(0xEDE7F6);
        r.Draw(t);
    }
    for (int k = 0; k < ((parts & Trails) ? 4 : 0); ++k) {
        LineDraw l;
        l.space = DrawSpace::Canvas;
        for (int i = 0; i < 64; ++i) {
            float t = static_cast<float>(i) / 63.0f;
            l.points.push_back({100.0f + 880.0f * t,
                                400.0f + 350.0f * static_cast<float>(k) +
                                    120.0f * std::sin(t * 9.0f + static_cast<float>(frame + k))});
        }
        l.width = 24;
        l.startColor = Color(0.3f, 0.9f, 1.0f, 0.1f);
        l.endColor = Color::white();
        r.Draw(l);
    }
    r.EndFrame();
}

void BM_BusyFrameSoftware1080x1920(benchmark::State& state) {
    setenv("MIREFALL_ASSETS", MIREFALL_RENDER_BENCH_ASSETS, 1);
    SdlRendererOptions o;
    o.target = RenderTarget::Offscreen;
    auto renderer = SdlRenderer::Create(o);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    renderer->camera().orthographicSize = 10.0f;
    // The first frame rasterises the sprite and the labels; steady frames reuse them.
    const int parts = static_cast<int>(state.range(0));
    DrawBusyFrame(*renderer, 0, parts);
    int frame = 1;
    for (auto _ : state) {
        DrawBusyFrame(*renderer, frame++, parts);
    }
}
// The whole frame (7), then with faded sprites (15) and each part alone (1 sprites, 2 texts,
// 4 trails, 0 clear only) to show where the time goes.
BENCHMARK(BM_BusyFrameSoftware1080x1920)
    ->Arg(All)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BusyFrameSoftware1080x1920)
    ->Arg(All | Faded)
    ->Arg(0)
    ->Arg(Sprites)
    ->Arg(Texts)
    ->Arg(Trails)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

}  // namespace
