// Recognition of the toys' packages in generated camera pictures at 640x480: 100 hand-held clips of
// ten pictures of the Malaysian dataset's packages (1000 target pictures, under random perspective,
// scale, rotation, lighting, blur, noise and partial occlusion over clutter) and 100 clips of clutter
// alone (1000 empty pictures). Prints the share of clips whose car is named within their ten
// pictures, the pictures it took, the false positives and the milliseconds per picture on one core.
#include "SourceDir.h"
#include "engine/ar/ImageTargetDataset.h"
#include "engine/vision/ImageTargetRecognizer.h"
#include "engine/vision/SyntheticCamera.h"
#include "engine/image/ImageFile.h"
#include "engine/log/Log.h"
#include "game/scantargets/TargetCatalogue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using engine::ar::TrackableStatus;

constexpr int kClips = 100;
constexpr int kFramesPerClip = 10;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr const char* kDataset = "Kestrani_Volturna_OT";

// Any status but NO_POSE counts as a recognition, for the wanted car and for a wrong one alike.
bool HasPose(TrackableStatus s) { return s != TrackableStatus::NO_POSE; }

void BM_RecognitionAt640x480(benchmark::State& state) {
  engine::Log::SetConsole(false);
  // One thread keeps the wall-clock times below per core; with more, they would depend on how many
  // cores the machine has.
  engine::ar::ImageTargetRecognizer::SetParallelThreads(1);
  const std::filesystem::path assets = std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets";
  const auto dataset = engine::ar::ImageTargetDataset::Load(game::TargetCatalogue::DatasetFolder(assets), kDataset);
  if (!dataset) std::abort();
  std::vector<engine::Picture> pictures;
  // The pictures keep the order of the dataset's targets, so one index serves for the picture
  // shown, the wanted target and the recognizer's states.
  for (const engine::ar::ImageTarget& target : dataset->targets) {
    auto picture = engine::ImageFile::ReadPng(game::TargetCatalogue::PicturePath(assets, kDataset, target.name));
    if (!picture) std::abort();
    pictures.push_back(std::move(*picture));
  }
  const int targets = static_cast<int>(pictures.size());

  for (auto _ : state) {
    // Built once for all clips and outside the per-picture clock: its cost enters the benchmark's
    // own time but not the milliseconds per picture.
    engine::ar::ImageTargetRecognizer recognizer(*dataset);
    int recognised = 0, framesToFirst = 0, worstFirst = 0, posedFrames = 0;
    int falseTargetFrames = 0, falseEmptyFrames = 0;
    std::vector<double> targetMs, emptyMs;
    for (int clip = 0; clip < 2 * kClips; ++clip) {
      const bool empty = clip >= kClips;
      // Target clips go round the pictures in turn: with 6 targets, clip 8 would show target 2. In
      // empty clips -1 equals no target index, so a pose on any target counts as false.
      const int wanted = empty ? -1 : clip % targets;
      // Making the pictures is kept out of the benchmark's time.
      state.PauseTiming();
      // The seed depends on the clip alone, 5000 to 5199, so runs can be compared with each other.
      engine::ar::SyntheticCamera camera(kWidth, kHeight, 5000u + static_cast<unsigned>(clip));
      const auto frames = camera.Clip(empty ? nullptr : &pictures[static_cast<std::size_t>(wanted)], kFramesPerClip);
      state.ResumeTiming();
      // The recognizer is shared between clips, so it is reset before each one's first picture.
      recognizer.Reset();
      int first = -1;
      for (int f = 0; f < kFramesPerClip; ++f) {
        const auto start = std::chrono::steady_clock::now();
        const auto& states = recognizer.Process(frames[static_cast<std::size_t>(f)]);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (empty ? emptyMs : targetMs).push_back(ms);
        // A picture counts once as a false positive, however many wrong targets have a pose in it;
        // it may also count as posed for the right car.
        bool wrong = false;
        for (int t = 0; t < targets; ++t) {
          if (!HasPose(states[static_cast<std::size_t>(t)].status)) continue;
          if (t == wanted) {
            // Counted from one: a first pose at f = 2 took 3 pictures.
            if (first < 0) first = f + 1;
            ++posedFrames;
          } else {
            wrong = true;
          }
        }
        if (wrong) ++(empty ? falseEmptyFrames : falseTargetFrames);
      }
      // Clips never recognised are left out of the mean and the worst, and show only in the share
      // recognised.
      if (!empty && first > 0) {
        ++recognised;
        framesToFirst += first;
        worstFirst = std::max(worstFirst, first);
      }
    }
    // Takes a copy, as it sorts. For 1000 times, p = 0.95 picks index 950; the bound keeps p = 1
    // inside the vector.
    auto percentile = [](std::vector<double> v, double p) {
      std::sort(v.begin(), v.end());
      return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
    };
    auto mean = [](const std::vector<double>& v) {
      double sum = 0;
      for (double x : v) sum += x;
      return v.empty() ? 0.0 : sum / v.size();
    };
    const int targetFrames = kClips * kFramesPerClip;
    std::printf("recognition at %dx%d, %d targets, one core:\n", kWidth, kHeight, targets);
    std::printf("  right car within %d frames: %d of %d clips (%.1f %%)\n", kFramesPerClip, recognised, kClips,
                100.0 * recognised / kClips);
    std::printf("  frames to first recognition: mean %.2f, worst %d\n", recognised ? double(framesToFirst) / recognised : 0.0,
                worstFirst);
    std::printf("  target frames with the right car's pose: %d of %d (%.1f %%)\n", posedFrames, targetFrames,
                100.0 * posedFrames / targetFrames);
    std::printf("  false positives: %d of %d target frames, %d of %d empty frames\n", falseTargetFrames, targetFrames,
                falseEmptyFrames, kClips * kFramesPerClip);
    std::printf("  ms per frame: target mean %.2f p95 %.2f, empty mean %.2f p95 %.2f\n", mean(targetMs),
                percentile(targetMs, 0.95), mean(emptyMs), percentile(emptyMs, 0.95));
    std::fflush(stdout);
    state.counters["right_car_pct"] = 100.0 * recognised / kClips;
    state.counters["false_positives"] = falseTargetFrames + falseEmptyFrames;
    // Equal weights are right because both halves have the same number of pictures.
    state.counters["ms_per_frame"] = mean(targetMs) * 0.5 + mean(emptyMs) * 0.5;
  }
}
// One iteration already runs all 200 clips and prints the report, so the library must not repeat
// it.
BENCHMARK(BM_RecognitionAt640x480)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
