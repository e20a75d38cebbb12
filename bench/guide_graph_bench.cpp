// The guide graph's redraw on a full window (200 frames shown, every one with pulses on both axes
// and every tenth without a star): the drawing on the Qt painter into an image of the window's
// size, as the window draws it, and the statistics of the frames shown that its texts give.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <deque>

#include "guiding/guide_graph.h"
#include "guiding/guide_record.h"
#include "guiding/guide_stats.h"
#include "qt/qt_painter.h"

namespace {
std::deque<GuideFrame> full_window()
{
    std::deque<GuideFrame> frames;
    for (int i = 0; i < TGuideGraphDialog::SHOWN_FRAMES; ++i) {
        GuideFrame f;
        f.number = i + 1;
        f.star = i % 10 != 9;
        f.error = {0.4 * std::sin(i * 0.3), 0.3 * std::cos(i * 0.17)};
        f.corrected = f.error;
        f.ra = {'e', 50 + i % 150};
        f.dec = {'n', 40 + i % 120};
        frames.push_back(f);
    }
    return frames;
}

void BM_guide_graph_redraw(benchmark::State& state)
{
    const std::deque<GuideFrame> frames = full_window();
    QImage image(644, 266, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter qp(&image);
        QtPainter painter(qp);
        draw_guide_graph(painter, frames, 2);
        qp.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_guide_graph_shown_stats(benchmark::State& state)
{
    const std::deque<GuideFrame> frames = full_window();
    for (auto _ : state) {
        std::vector<GuideError> errors;
        for (const GuideFrame& f : frames)
            if (f.star)
                errors.push_back(f.error);
        benchmark::DoNotOptimize(guide_stats(errors));
    }
}
}

BENCHMARK(BM_guide_graph_redraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_guide_graph_shown_stats)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Text needs the fonts of a GUI application (offscreen is enough).
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
