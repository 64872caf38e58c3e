// A whole file as the stand-in control's movie: load it, run a few frames
// (the actions included), walk the timeline, and draw it into a small
// picture. Any input must end in a refused load or a played movie, never a
// crash, a hang or a read out of bounds. The input also serves as the text
// of every variables file the movie loads.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "standin/player/bit_reader.h"
#include "standin/player/rasterizer.h"
#include "standin/player/render_plan.h"
#include "standin/player/swf_player.h"

using namespace runvex::standin;

namespace {

class Host : public PlayerHost {
 public:
  explicit Host(std::span<const uint8_t> input) : input_(input) {}
  void OnFsCommand(const std::string&, const std::string&) override {}
  std::optional<std::vector<uint8_t>> FetchVariables(const std::string&) override {
    return std::vector<uint8_t>(input_.begin(), input_.end());
  }
  void OnNavigate(const std::string&, const std::string&) override {}
  void OnTrace(const std::string&) override {}
  void OnStartSound(uint16_t, const SoundCharacter&, const StartSoundTag&) override {}
  void OnStopSound(uint16_t) override {}
  void OnUnsupported(const std::string&) override {}
  void OnProblem(const std::string&) override {}
  void OnDisplayChanged() override {}
  double NowMs() override { return 0; }

 private:
  std::span<const uint8_t> input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host host({data, size});
  Player player(host);
  player.SetBudgets(20'000, 20'000);  // enough to reach every path, small enough for many runs a second
  try {
    player.Load({data, size});
  } catch (const MalformedMovie&) {
    return 0;
  }
  for (int i = 0; i < 3; ++i) player.Tick();
  player.Back();
  player.CallFrame(0);

  const int w = 64, h = 48;
  std::vector<uint8_t> pixels(w * h * 4);
  const Canvas canvas{pixels.data(), w * 4, w, h};
  const ViewTransform view =
      ComputeView(ZoomView::Of(player.movie()->frame_rect), {0, 0, w, h}, ScaleMode::ShowAll);
  const RenderPlan plan = BuildRenderPlan(player, view);
  for (const DrawOp& op : plan.ops)
    if (const auto* fill = std::get_if<FillOp>(&op)) FillPolygon(canvas, fill->edges, fill->color, {0, 0, w, h});
  ObjectAt(player, view, w / 2, h / 2);
  return 0;
}
